// The command line as a user types it: what is accepted, what is rejected, and --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// An empty command line and one giving every option an empty value must both give only the banner
// and the empty report. The size of args (0 or 10) tells which case failed.
TEST(CommandLineTest, WithoutArgumentsOrWithEmptyValuesTheEmptyReportGoesToStandardOutput) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"--hbn", "", "--hfn", "", "--hpn", "", "--swnr", "", "--out", ""}}) {
    const RunResult run = RunTarnwick(args);
    EXPECT_EQ(run.out, Banner() + kEmptyReport) << args.size();
    EXPECT_EQ(run.err, "") << args.size();
    EXPECT_EQ(run.exitStatus, 0) << args.size();
  }
}

// Each rejected line prints the banner, the error line (with its space before the newline) and the
// usage, all on standard output, and exits with 255. args[0] labels the failing case.
TEST(CommandLineTest, RejectedCommandLinesPrintTheUsageAndExit255) {
  const std::vector<std::vector<std::string>> rejected = {
      {"--help"},                                // --help takes a value
      {"--hbn"},                                 // so does every option
      {"--h=1"},                                 // fits help, hbn, hfn and hpn
      {"--hbn", "a", "--hbn", "b"},              // a one-value option given twice
      {"--out=a", "--out=b"},                    //
      {"--xyz=1"},                               // not an option
      {"--file=x"},                              //
      {"--hbn=FW", "--csd=crc32", "--unknown"},  //
      {"-h", "1"},                               // no short names
  };
  for (const auto& args : rejected) {
    const RunResult run = RunTarnwick(args);
    EXPECT_EQ(run.out, Banner() + "Error: Wrong Arguments \n" + kUsage) << args[0];
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 255) << args[0];
  }
}

// --help with any value, even an empty one and wherever it stands among other options, prints the
// banner and the usage and exits with 0.
TEST(CommandLineTest, HelpWithAValuePrintsOnlyTheUsageAndTouchesNoFile) {
  const TempDir dir;
  const std::string existing = dir.Write("existing.html", "keep me");
  const std::vector<std::vector<std::string>> helpRuns = {
      {"--help=1"},
      {"--help", "me"},
      {"--help", ""},
      {"--help=1", "--out", existing},
      {"--out", dir / "new.html", "--help=yes"},
      {"--hbn=FW", "--hpn", existing, "--csd", "crc32 at 1 value 2 endian BIG resolved YES",
       "--help=1", "--out", dir / "new.html"},
  };
  for (const auto& args : helpRuns) {
    const RunResult run = RunTarnwick(args);
    EXPECT_EQ(run.out, Banner() + kUsage) << args[0];
    EXPECT_EQ(run.exitStatus, 0);
  }
  // Across all six runs, existing.html keeps its content and new.html is never created, so
  // ReadFile gives "<missing>" for it.
  EXPECT_EQ(ReadFile(existing), "keep me");
  EXPECT_EQ(ReadFile(dir / "new.html"), "<missing>");
}

// --hb is accepted because it is a prefix only of --hbn, unlike --h. The value may follow '=' or
// come as the next word, and a trailing stray word is ignored. Every form puts the label FW_A01
// between the report head and the checksums section.
TEST(CommandLineTest, UnambiguousPrefixesAndBothValueFormsAreAccepted) {
  const std::string labelled =
      kReportHead +
      "\nSoftware Label&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
      "&nbsp;<b>FW_A01</b><br /><br />\n" +
      kChecksumsSection;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--hbn=FW_A01"}, {"--hbn", "FW_A01"}, {"--hb=FW_A01"}, {"--hbn", "FW_A01", "stray"}}) {
    const RunResult run = RunTarnwick(args);
    EXPECT_EQ(run.out, Banner() + labelled) << args[0];
    EXPECT_EQ(run.exitStatus, 0);
  }
}

}  // namespace
}  // namespace tarnwick::e2e
