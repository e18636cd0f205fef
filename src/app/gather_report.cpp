#include "app/gather_report.h"

#include <cstdint>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "app/hex_file_size.h"
#include "checksum/checksum_parser.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {
namespace {

// Whether the run can go on after opening an input failed as it did: a missing or unreadable
// file only leaves its section out, but a failure for want of descriptors or memory says nothing
// about the file, and a report without that section would pass for a true one.
bool CanGoOn(system::InputFailure failure, std::ostream& console) {
  switch (failure) {
    case system::InputFailure::none:
      return true;
    case system::InputFailure::noMemory:
      throw std::bad_alloc();
    case system::InputFailure::noDescriptor:
      break;
  }
  console << "Could not open input file!" << std::endl;
  return false;
}

}  // namespace

std::optional<ReportInfo> GatherReport(const Options& options, std::ostream& console) {
  ReportInfo report;
  report.softwareLabel = options.softwareLabel;
  report.hexFileName = options.hexFileName;
  if (!options.headerFileName.empty()) {
    PartNumber partNumber = ReadPartNumber(options.headerFileName);
    if (!CanGoOn(partNumber.failure, console)) return std::nullopt;
    report.partNumber = std::move(partNumber.digits);
  }

  if (!options.hexFilePath.empty()) {
    const HexFileMeasure measure = HexFileSize(options.hexFilePath);
    if (!CanGoOn(measure.failure, console)) return std::nullopt;
    if (measure.size) {
      console << "Tarnwick: hexfile_in_length" << std::endl;
      console << "  " << options.hexFilePath << ": " << *measure.size << " byte" << std::endl;
      report.fileSize = *measure.size;
    }
  }

  for (const std::string& description : options.checksumDescriptions) {
    if (std::optional<ChecksumInfo> checksum = ParseChecksumDescription(description)) {
      report.checksums.push_back(*checksum);
    }
  }
  return report;
}

}  // namespace tarnwick
