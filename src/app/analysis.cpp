/*
 * Copies the label and HEX file name from the options into `report`, reads the part number from
 * the header, measures and prints the HEX file's size, and adds one checksum record per
 * description that parses. It then writes the report either to the output file or, when no output
 * file is named, to standard output. An empty option string skips its step, so the report keeps
 * whatever it held before for that part.
 */
#include "app/analysis.h"

#include <fstream>
#include <iostream>
#include <string>

#include "app/hex_file_size.h"
#include "checksum/checksum_parser.h"
#include "report/report_writer.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {
namespace {

// When HexFileSize yields no size, nothing is printed and report.fileSize keeps its earlier value.
void MeasureHexFile(const std::string& path, ReportInfo& report) {
  const std::optional<std::uint64_t> size = HexFileSize(path);
  if (!size) return;
  std::cout << "Tarnwick: hexfile_in_length" << std::endl;
  std::cout << "  " << path << ": " << *size << " byte" << std::endl;
  report.fileSize = *size;
}

bool WriteReportFile(const std::string& fileName, const ReportInfo& report) {
  // Truncation makes a longer earlier file be replaced whole rather than partly overwritten.
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    std::cout << "Could not open output file!" << std::endl;
    return false;
  }
  WriteReport(report, file);
  // Closing flushes the buffered report, so a write that fails at that point still shows in fail()
  // below.
  file.close();
  if (file.fail()) {
    std::cout << "Could not write output file!" << std::endl;
    return false;
  }
  return true;
}

}  // namespace

bool RunAnalysis(const Options& options, ReportInfo& report) {
  report.softwareLabel = options.softwareLabel;
  report.hexFileName = options.hexFileName;

  if (!options.headerFileName.empty()) report.partNumber = ReadPartNumber(options.headerFileName);
  if (!options.hexFilePath.empty()) MeasureHexFile(options.hexFilePath, report);

  for (const std::string& description : options.checksumDescriptions) {
    // A description that does not parse is dropped without a message; the ones kept stay in
    // command-line order.
    if (auto checksum = ParseChecksumDescription(description)) {
      report.checksums.push_back(*checksum);
    }
  }

  if (!options.outputFileName.empty()) return WriteReportFile(options.outputFileName, report);
  // The flush makes a failure of standard output show in the returned value.
  return static_cast<bool>(WriteReport(report, std::cout).flush());
}

}  // namespace tarnwick
