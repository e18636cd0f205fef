#include "app/analysis.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/hex_file_size.h"
#include "app/options.h"
#include "app/output_file.h"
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

bool WriteToStandardOutput(const ReportInfo& report) {
  return static_cast<bool>(WriteReport(report, std::cout).flush());
}

// Writes the report to the file `fileName` whole or not at all. The run's input files are never
// overwritten, whatever names lead to them.
bool WriteReportFile(const std::string& fileName, const std::string& headerFileName,
                     const std::string& hexFilePath, const ReportInfo& report) {
  if (IsSameFile(fileName, headerFileName) || IsSameFile(fileName, hexFilePath)) {
    std::cout << "Output file is an input file!" << std::endl;
    return false;
  }
  // Opening it anew would cut off the lines already printed there.
  if (IsStandardOutput(fileName)) return WriteToStandardOutput(report);

  std::ostringstream text;
  WriteReport(report, text);
  switch (WriteWholeFile(fileName, text.str())) {
    case WriteResult::kWritten:
      return true;
    case WriteResult::kNotOpened:
      std::cout << "Could not open output file!" << std::endl;
      return false;
    case WriteResult::kNotWritten:
      break;
  }
  std::cout << "Could not write output file!" << std::endl;
  return false;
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

  if (!outputFileName.empty()) {
    return WriteReportFile(outputFileName, headerFileName, hexFilePath, report);
  }
  return WriteToStandardOutput(report);
}

}  // namespace tarnwick
