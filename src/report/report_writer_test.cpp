/*
 * Checks the whole page RenderReport builds, against the head and checksum heading from
 * report_text.h. Sections come in a fixed order (part number, label, checksums, file name, size),
 * and each absent value drops its section. The checksum heading appears even when there are no
 * checksums.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include "report_text.h"

namespace tarnwick {
namespace {

using test::kChecksumsSection;
using test::kReportHead;

// A default ReportInfo has every value absent, so only the head and the checksum heading remain.
TEST(RenderReportTest, EmptyRecordGivesFourLines) {
  EXPECT_EQ(RenderReport(ReportInfo()), kReportHead + kChecksumsSection);
}

TEST(RenderReportTest, EachValueFillsTheLabelColumnAndIsWrittenUnescaped) {
  ReportInfo report;
  report.partNumber = "0815";
  report.softwareLabel = "<i>A&B</i>";
  report.hexFileName = "fw.hex";
  report.fileSize = 300;
  // Each label plus its entities fills 24 positions: "Software TTNR" has 13 characters and gets
  // 11.
  EXPECT_EQ(RenderReport(report),
            kReportHead +
                "\nSoftware TTNR&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                "<b>0815</b><br />(Software Part Number)<br /><br />\n"
                "\nSoftware Label&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                "<b><i>A&B</i></b><br /><br />\n" +
                kChecksumsSection +
                "\nHEX-File Name&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                "<b>fw.hex</b><br /><br />\n"
                "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>300 Bytes</b><br /><br />\n");
}

// Sizes at and beyond 2^32 show whole because fileSize is 64 bits, and the unit stays "Bytes" even
// for 1.
TEST(RenderReportTest, SizeIsWrittenInFullDecimalWithAPluralUnit) {
  const struct {
    std::uint64_t size;
    const char* text;
  } cases[] = {
      {1, "1 Bytes"},
      {4294967295u, "4294967295 Bytes"},
      {4294967296u, "4294967296 Bytes"},
      {5368709120u, "5368709120 Bytes"},
  };
  for (const auto& c : cases) {
    ReportInfo report;
    report.fileSize = c.size;
    EXPECT_EQ(RenderReport(report), kReportHead + kChecksumsSection +
                                        "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>" +
                                        c.text + "</b><br /><br />\n");
  }
}

TEST(RenderReportTest, BlocksFollowEachOtherOnTheClosingLineOfThePreviousBlock) {
  ReportInfo report;
  ChecksumInfo unresolved(ChecksumKind::crc32);
  unresolved.value = 0x1234;
  report.checksums = {unresolved, unresolved};
  // Each of the two blocks is followed by the "<br />" that the render loop appends.
  const std::string block = test::UnresolvedBlock("0x00001234");
  // Without a later section the report ends on the last block's "<br />", with no line feed.
  EXPECT_EQ(RenderReport(report),
            kReportHead + kChecksumsSection + block + "<br />" + block + "<br />");
}

}  // namespace
}  // namespace tarnwick
