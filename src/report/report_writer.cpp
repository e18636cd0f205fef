#include "report/report_writer.h"

#include <boost/lexical_cast.hpp>
#include <deque>

#include "report/checksum_lines.h"

namespace tarnwick {
namespace {

constexpr const char* kSectionEnd = "<br /><br />\n";

// One section line. Label plus its run of "&nbsp;" fills 24 columns, so that the values of all
// sections start in the same column of the monospaced report.
void WriteSection(std::ostream& out, const std::string& label, const std::string& value,
                  const std::string& tail) {
  out << '\n' << label;
  for (std::size_t column = label.size(); column < 24; ++column) out << "&nbsp;";
  out << BoldText(value) << tail;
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
    WriteSection(out, "Size of File on Disk",
                 boost::lexical_cast<std::string>(report.fileSize) + " Bytes", kSectionEnd);
  }
  return out;
}

}  // namespace tarnwick
