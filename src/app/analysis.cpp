#include "app/analysis.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/hex_file_size.h"
#include "app/options.h"
#include "checksum/checksum_parser.h"
#include "report/report_writer.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {
namespace {

// The option's text, or empty text when it was not given.
std::string TextOption(const boost::program_options::variables_map& options, const char* name) {
  return options.count(name) != 0 ? options[name].as<std::string>() : std::string();
}

void MeasureHexFile(const std::string& path, ReportInfo& report) {
  const std::optional<std::uint64_t> size = HexFileSize(path);
  if (!size) return;
  std::cout << "Tarnwick: hexfile_in_length" << std::endl;
  std::cout << "  " << path << ": " << *size << " byte" << std::endl;
  report.fileSize = *size;
}

bool WriteReportFile(const std::string& fileName, const ReportInfo& report) {
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    std::cout << "Could not open output file!" << std::endl;
    return false;
  }
  WriteReport(report, file);
  file.close();
  if (file.fail()) {
    std::cout << "Could not write output file!" << std::endl;
    return false;
  }
  return true;
}

}  // namespace

bool RunAnalysis(const boost::program_options::variables_map& options, ReportInfo& report) {
  if (options.count("help") != 0) {
    PrintUsage();
    return true;
  }

  report.softwareLabel = TextOption(options, "hbn");
  report.hexFileName = TextOption(options, "hfn");
  const std::string hexFilePath = TextOption(options, "hpn");
  const std::string outputFileName = TextOption(options, "out");
  const std::string headerFileName = TextOption(options, "swnr");

  if (!headerFileName.empty()) report.partNumber = ReadPartNumber(headerFileName);
  if (!hexFilePath.empty()) MeasureHexFile(hexFilePath, report);

  if (options.count("csd") != 0) {
    for (const std::string& description : options["csd"].as<std::vector<std::string>>()) {
      if (auto checksum = ParseChecksumDescription(description)) {
        report.checksums.push_back(*checksum);
      }
    }
  }

  if (!outputFileName.empty()) return WriteReportFile(outputFileName, report);
  return static_cast<bool>(WriteReport(report, std::cout).flush());
}

}  // namespace tarnwick
