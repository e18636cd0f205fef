#include "report/report_writer.h"

#include <charconv>
#include <deque>

#include "report/checksum_lines.h"
#include "report/value_column.h"

namespace tarnwick {
namespace {

constexpr const char* kSectionEnd = "<br /><br />\n";

// One section line: the label in the label column, then the value in bold.
void WriteSection(std::ostream& out, const std::string& label, const std::string& value,
                  const std::string& tail) {
  out << '\n' << PadToValueColumn(label) << BoldText(value) << tail;
}

std::string DecimalText(std::uint64_t number) {
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  return std::string(std::begin(digits), end);
}

}  // namespace

std::string BoldText(const std::string& text) { return "<b>" + text + "</b>"; }

std::ostream& WriteReport(const ReportInfo& report, std::ostream& out) {
  out << "<html>\n<font face=\"courier\">\n";

  if (!report.partNumber.empty()) {
    WriteSection(out, "Software TTNR", report.partNumber,
                 std::string("<br />(Software Part Number)") + kSectionEnd);
  }
  if (!report.softwareLabel.empty()) {
    WriteSection(out, "Software Label", report.softwareLabel, kSectionEnd);
  }

  out << "\nSoftware Checksums" << kSectionEnd;
  std::deque<std::string> lines;
  for (const ChecksumInfo& checksum : report.checksums) {
    BuildChecksumLines(checksum, lines);
    for (const std::string& line : lines) out << line << "<br />\n";
    // No line feed here: the next block, or the next section's leading line feed, continues
    // this text line.
    out << "<br />";
  }

  if (!report.hexFileName.empty()) {
    WriteSection(out, "HEX-File Name", report.hexFileName, kSectionEnd);
  }
  if (report.fileSize != 0) {
    WriteSection(out, "Size of File on Disk", DecimalText(report.fileSize) + " Bytes", kSectionEnd);
  }
  return out;
}

}  // namespace tarnwick
