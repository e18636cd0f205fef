// Whole reports, byte for byte, as the program writes them to a file or to standard output.
#include <gtest/gtest.h>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

const std::string kHexFile = std::string(TARNWICK_FIXTURES) + "/FW_A01.hex";
const std::string kHeaderFile = std::string(TARNWICK_FIXTURES) + "/FW_A01_cfg.h";
const std::string kSizeLines = "Tarnwick: hexfile_in_length\n  " + kHexFile + ": 300 byte\n";
const std::string kExampleDescription =
    "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES";

const std::string kNbsp24 =
    "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
    "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

const std::string kExampleReport =
    kReportHead +
    "\nSoftware TTNR&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>815</b>"
    "<br />(Software Part Number)<br /><br />\n"
    "\nSoftware Label&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>FW_A01</b>"
    "<br /><br />\n" +
    kChecksumsSection +
    "<b><u>For Production</u></b><br />CRC Checksum&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
    "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Value at Address <b>0x00003214</b> is <b>0x00000078</b>"
    "<br />\n" +
    kNbsp24 + "Value at Address <b>0x00003215</b> is <b>0x00000056</b><br />\n" + kNbsp24 +
    "Value at Address <b>0x00003216</b> is <b>0x00000034</b><br />\n" + kNbsp24 +
    "Value at Address <b>0x00003217</b> is <b>0x00000012</b><br />\n"
    "<br />\n"
    "HEX-File Name&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
    "<b>FW_A01.hex</b><br /><br />\n"
    "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>300 Bytes</b><br /><br />\n";

std::vector<std::string> ExampleArguments() {
  return {"--hbn=FW_A01", "--hfn=FW_A01.hex", "--hpn", kHexFile,
          "--swnr",       kHeaderFile,        "--csd", kExampleDescription};
}

TEST(ReportTest, ExampleReportGoesToTheOutputFile) {
  const TempDir dir;
  std::vector<std::string> args = ExampleArguments();
  args.push_back("--out=" + dir / "report.html");
  const RunResult run = RunTarnwick(args);
  EXPECT_EQ(run.out, Banner() + kSizeLines);
  EXPECT_EQ(ReadFile(dir / "report.html"), kExampleReport);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(ReportTest, ExampleReportGoesToStandardOutputAfterTheSizeLines) {
  const RunResult run = RunTarnwick(ExampleArguments());
  EXPECT_EQ(run.out, Banner() + kSizeLines + kExampleReport);
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(ReportTest, OutputFileIsReplaced) {
  const TempDir dir;
  const std::string report = dir.Write("report.html", std::string(5000, 'x'));
  const RunResult run = RunTarnwick({"--out", report});
  EXPECT_EQ(ReadFile(report), kReportHead + kChecksumsSection);
  EXPECT_EQ(run.out, Banner());
  EXPECT_EQ(run.exitStatus, 0);
}

// The "Software Checksums" section of a report whose only content is the given blocks.
std::string ChecksumReport(const std::vector<std::string>& blocks) {
  std::string report = kReportHead + kChecksumsSection;
  for (const std::string& block : blocks) report += block + "<br />";
  return report;
}

std::string UnresolvedBlock(const std::string& value) {
  return "Byte Checksum &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<b>" + value +
         "</b><br />\n";
}

// A resolved block from its (address, byte) pairs.
std::string ResolvedBlock(const std::vector<std::pair<std::string, std::string>>& bytes) {
  std::string block;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    block += (i == 0 ? "<b><u>For Production</u></b><br />CRC Checksum&nbsp;&nbsp;&nbsp;&nbsp;"
                       "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                     : kNbsp24) +
             "Value at Address <b>" + bytes[i].first + "</b> is <b>" + bytes[i].second +
             "</b><br />\n";
  }
  return block;
}

std::string RunDescriptions(const std::vector<std::string>& descriptions,
                            const RunOptions& options = {}) {
  std::vector<std::string> args;
  for (const std::string& description : descriptions) {
    args.push_back("--csd");
    args.push_back(description);
  }
  const RunResult run = RunTarnwick(args, options);
  EXPECT_EQ(run.exitStatus, 0);
  return run.out;
}

TEST(ReportTest, NumberFieldsAreReadInBaseSixteen) {
  const struct {
    const char* field;
    const char* number;
    const char* nextNumber;
  } cases[] = {
      {"0x00003214", "0x00003214", "0x00003215"}, {"0X1a", "0x0000001A", "0x0000001B"},
      {"3214", "0x00003214", "0x00003215"},       {"0", "0x00000000", "0x00000001"},
      {"0x", "0x00000000", "0x00000001"},         {"x12", "0x00000000", "0x00000001"},
      {"00x12", "0x00000000", "0x00000001"},      {"12x34", "0x00000012", "0x00000013"},
      {"FFFFFFFF", "0xFFFFFFFF", "0x00000000"},   {"0x000000012345678", "0x12345678", "0x12345679"},
      {"100000000", "0xFFFFFFFF", "0x00000000"},  {"0x123456789", "0xFFFFFFFF", "0x00000000"},
  };
  for (const auto& c : cases) {
    const std::string field = c.field;
    EXPECT_EQ(RunDescriptions({"crc32 at 0 value " + field + " endian BIG resolved NO"}),
              Banner() + ChecksumReport({UnresolvedBlock(c.number)}))
        << c.field;
    EXPECT_EQ(RunDescriptions({"cb16 at " + field + " value 0 endian BIG resolved YES"}),
              Banner() + ChecksumReport({ResolvedBlock(
                             {{c.number, "0x00000000"}, {c.nextNumber, "0x00000000"}})}))
        << c.field;
  }
}

TEST(ReportTest, BytesFollowTheKindsWidthAndTheByteOrder) {
  const struct {
    const char* description;
    std::vector<std::pair<std::string, std::string>> bytes;
  } cases[] = {
      {"crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES",
       {{"0x00003214", "0x00000078"},
        {"0x00003215", "0x00000056"},
        {"0x00003216", "0x00000034"},
        {"0x00003217", "0x00000012"}}},
      {"cb32 at 0x00003214 value 0x12345678 endian BIG resolved YES",
       {{"0x00003214", "0x00000012"},
        {"0x00003215", "0x00000034"},
        {"0x00003216", "0x00000056"},
        {"0x00003217", "0x00000078"}}},
      {"cb16 at 0x00003214 value 0x12345678 endian BIG resolved YES",
       {{"0x00003214", "0x00000056"}, {"0x00003215", "0x00000078"}}},
      {"crc16legacy at 0x00003214 value 0x12345678 endian LITTLE resolved YES",
       {{"0x00003214", "0x00000078"}, {"0x00003215", "0x00000056"}}},
      {"crc16ccitt at 0x00003214 value 0xABCD endian BIG resolved YES",
       {{"0x00003214", "0x000000AB"}, {"0x00003215", "0x000000CD"}}},
      {"crc32 at 0xFFFFFFFE value 0x01020304 endian BIG resolved YES",
       {{"0xFFFFFFFE", "0x00000001"},
        {"0xFFFFFFFF", "0x00000002"},
        {"0x00000000", "0x00000003"},
        {"0x00000001", "0x00000004"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunDescriptions({c.description}), Banner() + ChecksumReport({ResolvedBlock(c.bytes)}))
        << c.description;
  }
}

TEST(ReportTest, UnresolvedBlockShowsTheWholeValueWhateverTheKind) {
  EXPECT_EQ(RunDescriptions({"crc16ccitt at 0x10 value 0x12345678 endian BIG resolved NO"}),
            Banner() + ChecksumReport({UnresolvedBlock("0x12345678")}));
}

TEST(ReportTest, DescriptionsThatDoNotFitAreDroppedAndTheOthersKeepTheirOrder) {
  EXPECT_EQ(RunDescriptions({
                "cb16 at 1 value 0xAA endian LITTLE resolved NO",
                " cb16 at 1 value 0xBB endian LITTLE resolved NO",
                "cb16 at 1 value 0xCC endian LITTLE resolved NO",
                "cb16 at 1 value 0xAA endian LITTLE resolved NO",
            }),
            Banner() + ChecksumReport({UnresolvedBlock("0x000000AA"), UnresolvedBlock("0x000000CC"),
                                       UnresolvedBlock("0x000000AA")}));
}

TEST(ReportTest, DescriptionGrammarIsMatchedAgainstTheWholeText) {
  const std::string block = UnresolvedBlock("0x00000002");
  const struct {
    std::string description;
    bool accepted;
  } cases[] = {
      {"crc32 at 1 value 2 endian BIG resolved NO", true},
      {"crc32   at\t1\t\tvalue 2\nendian \t BIG\r\vresolved\fNO", true},
      {"crc32 at 1 value 2 endian BIG resolved NO ", false},
      {" crc32 at 1 value 2 endian BIG resolved NO", false},
      {"xcrc32 at 1 value 2 endian BIG resolved NO", false},
      {"crc32 at 1 value 2 endian BIG resolved NOW", false},
      {"Crc32 at 1 value 2 endian BIG resolved NO", false},
      {"crc32 at 1 Value 2 endian BIG resolved NO", false},
      {"crc32 at 1 value 2 endian big resolved NO", false},
      {"crc32 at 1 value 2 endian BIG resolved no", false},
      {"crc32 value 2 at 1 endian BIG resolved NO", false},
      {"crc32 at 1 value 2 resolved NO", false},
      {"crc32 at 1 value 2 endian BIG resolved", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunDescriptions({c.description}),
              Banner() + ChecksumReport(c.accepted ? std::vector<std::string>{block}
                                                   : std::vector<std::string>{}))
        << c.description;
  }
}

// Descriptions of any length parse exactly, with a stack of only 1 MiB: however long a run of
// white space or a number field, reading it takes no more stack than a short one. One long
// description per run, as the arguments, too, must fit in a quarter of that stack.
TEST(ReportTest, DescriptionsOfAnyLengthAreParsedExactlyInLittleStack) {
  RunOptions smallStack;
  smallStack.limits = {{RLIMIT_STACK, 1 << 20}};
  const std::string longWhiteSpace =
      "crc32 at 1 value 2 endian BIG" + std::string(120000, ' ') + "resolved NO";
  const std::string longNumber =
      "crc32 at 1 value " + std::string(100000, '9') + " endian BIG resolved NO";
  const struct {
    std::string description;
    std::vector<std::string> blocks;
  } cases[] = {
      {longWhiteSpace, {UnresolvedBlock("0x00000002")}},
      {longNumber, {UnresolvedBlock("0xFFFFFFFF")}},
      {longWhiteSpace + " ", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunDescriptions({c.description}, smallStack), Banner() + ChecksumReport(c.blocks))
        << c.description.size() << " characters";
  }
}

}  // namespace
}  // namespace tarnwick::e2e
