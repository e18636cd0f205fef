// Whole reports, byte for byte, as the program writes them to a file or to standard output.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

const std::string kHexFile = std::string(TARNWICK_FIXTURES) + "/FW_A01.hex";
const std::string kHeaderFile = std::string(TARNWICK_FIXTURES) + "/FW_A01_cfg.h";
const std::string kSizeLines = "Tarnwick: hexfile_in_length\n  " + kHexFile + ": 300 byte\n";
const std::string kExampleDescription =
    "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES";

const std::string kExampleReport = ReadFile(std::string(TARNWICK_FIXTURES) + "/FW_A01_report.html");

std::vector<std::string> ExampleArguments() {
  return {"--hbn=FW_A01", "--hfn=FW_A01.hex", "--hpn", kHexFile,
          "--swnr",       kHeaderFile,        "--csd", kExampleDescription};
}

TEST(ReportTest, ExampleReportGoesToStandardOutputAfterTheSizeLinesOrToTheOutputFile) {
  struct Case {
    const char* what;
    // Whether the run names report.html in the test's folder with --out, and what that file holds
    // before ("<missing>": no file).
    bool toFile;
    std::string previous;
  };
  for (const Case& c :
       {Case{"standard output", false, "<missing>"}, Case{"new file", true, "<missing>"},
        Case{"longer file", true, std::string(5000, 'x')}}) {
    const TempDir dir;
    if (c.previous != "<missing>") dir.Write("report.html", c.previous);
    std::vector<std::string> args = ExampleArguments();
    if (c.toFile) args.push_back("--out=" + dir / "report.html");
    const RunResult run = RunTarnwick(args);
    EXPECT_EQ(run.out, Banner() + kSizeLines + (c.toFile ? "" : kExampleReport)) << c.what;
    EXPECT_EQ(ReadFile(dir / "report.html"), c.toFile ? kExampleReport : "<missing>") << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(run.exitStatus, 0) << c.what;
  }
}

// The README's sample report is the expected report of the examples/ run.
TEST(ReportTest, ReadmeShowsTheExpectedReport) {
  const std::string readme = ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/README.md");
  const std::string opening = "and `report.html` holds:\n\n```html\n";
  const std::size_t begin = readme.find(opening);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = readme.find("```\n", begin + opening.size());
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(readme.substr(begin + opening.size(), end - begin - opening.size()),
            ReadFile(std::string(TARNWICK_FIXTURES) + "/app_v2_report.html"));
}

// The "Software Checksums" section of a report whose only content is the given blocks.
std::string ChecksumReport(const std::vector<std::string>& blocks) {
  std::string report = kReportHead + kChecksumsSection;
  for (const std::string& block : blocks) report += block + "<br />";
  return report;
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

// Runs with checksum descriptions alone, and the blocks their report lists. The number fields and
// byte order take one row each of their unit tables, to show that the program reads and lists
// checksums through them.
struct ChecksumRow {
  const char* name;
  std::vector<Platform> platforms;
  std::vector<std::string> descriptions;
  std::vector<std::string> blocks;
};

const std::vector<ChecksumRow> kChecksumRows = {
    {"NumberFieldsAreReadInBaseSixteen",
     {kLinux, kWindows},
     {"crc32 at 0 value 0X1a endian BIG resolved NO"},
     {UnresolvedBlock("0x0000001A")}},
    {"BytesFollowTheKindsWidthAndTheByteOrder",
     {kLinux, kWindows},
     {"cb32 at 0x00003214 value 0x12345678 endian BIG resolved YES"},
     {ResolvedBlock({{"0x00003214", "0x00000012"},
                     {"0x00003215", "0x00000034"},
                     {"0x00003216", "0x00000056"},
                     {"0x00003217", "0x00000078"}})}},
    {"UnresolvedBlockShowsTheWholeValueWhateverTheKind",
     {kLinux, kWindows},
     {"crc16ccitt at 0x10 value 0x12345678 endian BIG resolved NO"},
     {UnresolvedBlock("0x12345678")}},
    {"DescriptionsThatDoNotFitAreDroppedAndTheOthersKeepTheirOrder",
     {kLinux, kWindows},
     {"cb16 at 1 value 0xAA endian LITTLE resolved NO",
      " cb16 at 1 value 0xBB endian LITTLE resolved NO",
      "cb16 at 1 value 0xCC endian LITTLE resolved NO",
      "cb16 at 1 value 0xAA endian LITTLE resolved NO"},
     {UnresolvedBlock("0x000000AA"), UnresolvedBlock("0x000000CC"), UnresolvedBlock("0x000000AA")}},
    // The grammar is matched against the whole text: any of the classic locale's white space
    // separates the fields, and nothing may follow the last.
    {"AnyWhiteSpaceSeparatesTheFields",
     {kLinux, kWindows},
     {"crc32   at\t1\t\tvalue 2\nendian \t BIG\r\vresolved\fNO"},
     {UnresolvedBlock("0x00000002")}},
    {"NothingMayFollowTheLastField",
     {kLinux, kWindows},
     {"crc32 at 1 value 2 endian BIG resolved NO "},
     {}},
};

class ChecksumRun : public testing::TestWithParam<std::pair<Platform, ChecksumRow>> {};

TEST_P(ChecksumRun, ListsTheBlocksOfTheDescriptionsThatFit) {
  const auto& [platform, row] = GetParam();
  RunOptions options;
  options.platform = platform;
  EXPECT_EQ(RunDescriptions(row.descriptions, options),
            WithLineEnds(platform, Banner() + ChecksumReport(row.blocks)));
}

INSTANTIATE_TEST_SUITE_P(Linux, ChecksumRun, testing::ValuesIn(RowsOn(kLinux, kChecksumRows)),
                         RowName<ChecksumRow>);
INSTANTIATE_TEST_SUITE_P(Windows, ChecksumRun, testing::ValuesIn(RowsOn(kWindows, kChecksumRows)),
                         RowName<ChecksumRow>);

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
