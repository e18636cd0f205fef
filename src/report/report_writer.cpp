#include "report/report_writer.h"

#include <charconv>
#include <string_view>

#include "report/checksum_lines.h"
#include "report/value_column.h"

namespace tarnwick {
namespace {

constexpr std::string_view kSectionEnd = "<br /><br />\n";

// One section: the label in the label column, the value in bold, then `note` and the section's
// end.
void AppendSection(std::string& text, std::string_view label, std::string_view value,
                   std::string_view note = {}) {
  text.append("\n");
  AppendToValueColumn(text, label);
  text.append("<b>").append(value).append("</b>").append(note).append(kSectionEnd);
}

std::string DecimalText(std::uint64_t number) {
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  return std::string(std::begin(digits), end);
}

}  // namespace

std::string RenderReport(const ReportInfo& report) {
  // A resolved 4-byte block, the longest, takes about 600 characters.
  std::string text;
  text.reserve(1024 + report.checksums.size() * 640);
  text.append("<html>\n<font face=\"courier\">\n");

  if (!report.partNumber.empty()) {
    AppendSection(text, "Software TTNR", report.partNumber, "<br />(Software Part Number)");
  }
  if (!report.softwareLabel.empty()) {
    AppendSection(text, "Software Label", report.softwareLabel);
  }

  text.append("\nSoftware Checksums").append(kSectionEnd);
  for (const ChecksumInfo& checksum : report.checksums) {
    AppendChecksumLines(checksum, text);
    // No line feed here: the next block, or the next section's leading line feed, continues
    // this text line.
    text.append("<br />");
  }

  if (!report.hexFileName.empty()) {
    AppendSection(text, "HEX-File Name", report.hexFileName);
  }
  if (report.fileSize != 0) {
    AppendSection(text, "Size of File on Disk", DecimalText(report.fileSize) + " Bytes");
  }
  return text;
}

}  // namespace tarnwick
