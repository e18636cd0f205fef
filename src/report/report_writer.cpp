#include "report/report_writer.h"

#include <charconv>
#include <deque>

#include "report/checksum_lines.h"
#include "report/value_column.h"

namespace tarnwick {
namespace {

constexpr const char* kSectionEnd = "<br /><br />\n";

// One section line: the label in the label column, then the value in bold.
void AppendSection(std::string& text, const std::string& label, const std::string& value,
                   const std::string& tail) {
  text.append("\n").append(PadToValueColumn(label)).append(BoldText(value)).append(tail);
}

std::string DecimalText(std::uint64_t number) {
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  return std::string(std::begin(digits), end);
}

}  // namespace

std::string BoldText(const std::string& text) { return "<b>" + text + "</b>"; }

std::string RenderReport(const ReportInfo& report) {
  // A resolved 4-byte block, the longest, takes about 600 characters.
  std::string text;
  text.reserve(1024 + report.checksums.size() * 640);
  text.append("<html>\n<font face=\"courier\">\n");

  if (!report.partNumber.empty()) {
    AppendSection(text, "Software TTNR", report.partNumber,
                  std::string("<br />(Software Part Number)") + kSectionEnd);
  }
  if (!report.softwareLabel.empty()) {
    AppendSection(text, "Software Label", report.softwareLabel, kSectionEnd);
  }

  text.append("\nSoftware Checksums").append(kSectionEnd);
  std::deque<std::string> lines;
  for (const ChecksumInfo& checksum : report.checksums) {
    BuildChecksumLines(checksum, lines);
    for (const std::string& line : lines) text.append(line).append("<br />\n");
    // No line feed here: the next block, or the next section's leading line feed, continues
    // this text line.
    text.append("<br />");
  }

  if (!report.hexFileName.empty()) {
    AppendSection(text, "HEX-File Name", report.hexFileName, kSectionEnd);
  }
  if (report.fileSize != 0) {
    AppendSection(text, "Size of File on Disk", DecimalText(report.fileSize) + " Bytes",
                  kSectionEnd);
  }
  return text;
}

std::ostream& WriteReport(const ReportInfo& report, std::ostream& out) {
  // One write for the whole text: a stream charges for every piece handed to it.
  const std::string text = RenderReport(report);
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tarnwick
