#include "app/gather_report.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/hex_file_size.h"
#include "checksum/checksum_parser.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {

ReportInfo GatherReport(const Options& options, std::ostream& console) {
  ReportInfo report;
  report.softwareLabel = options.softwareLabel;
  report.hexFileName = options.hexFileName;
  if (!options.headerFileName.empty()) report.partNumber = ReadPartNumber(options.headerFileName);

  if (!options.hexFilePath.empty()) {
    if (const std::optional<std::uint64_t> size = HexFileSize(options.hexFilePath)) {
      console << "Tarnwick: hexfile_in_length" << std::endl;
      console << "  " << options.hexFilePath << ": " << *size << " byte" << std::endl;
      report.fileSize = *size;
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
