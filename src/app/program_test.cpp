/*
 * Tests RunProgram by giving it argument lists and comparing both the exit status and everything
 * it printed to an in-memory console. RunWith builds the argument vector and returns status and
 * output together. One table-driven test covers an empty command line, help, rejected arguments, a
 * measured hex file, and an output path in a missing directory. A second test shows that a console
 * stream that cannot be written makes the run end with status 1.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "report/report_writer.h"
#include "report_text.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// The usage text, as options_test.cpp pins it down.
std::string Usage() {
  std::ostringstream usage;
  PrintUsage(usage);
  return usage.str();
}

// Runs the program after its banner with `arguments`; returns its exit status and what it printed.
std::pair<int, std::string> RunWith(const std::vector<std::string>& arguments) {
  // The program name comes first, so the arguments start at index 1; the pointers lead into the
  // caller's strings, which outlive the call.
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream console;
  const int status = RunProgram(static_cast<int>(argv.size()), argv.data(), console);
  return {status, console.str()};
}

TEST(RunProgramTest, PrintsWhatTheCommandLineAsksForAndEndsWithItsStatus) {
  const test::TempDir dir;
  // ":00000001FF" and its line feed make 12 characters, matching the "12 byte" line and
  // measured.fileSize below.
  const std::string hexFile = dir.Write("app.hex", ":00000001FF\n");
  const std::string sizeLines = "Tarnwick: hexfile_in_length\n  " + hexFile + ": 12 byte\n";
  ReportInfo measured;
  measured.fileSize = 12;
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string console;
  } cases[] = {
      {{}, 0, test::kEmptyReport},
      {{"--help=1"}, 0, Usage()},
      {{"--help=1", "--hpn", hexFile}, 0, Usage()},
      {{"--unknown=1"}, -1, "Error: Wrong Arguments \n" + Usage()},
      {{"--hbn=a", "--hbn=b", "--help=1"}, -1, "Error: Wrong Arguments \n" + Usage()},
      {{"--hpn", hexFile}, 0, sizeLines + RenderReport(measured)},
      {{"--hpn", hexFile, "--out", dir / "missing/report.html"},
       1,
       sizeLines + "Could not open output file!\n"},
  };
  for (const auto& c : cases) {
    const auto [status, console] = RunWith(c.arguments);
    EXPECT_EQ(status, c.status) << testing::PrintToString(c.arguments);
    EXPECT_EQ(console, c.console) << testing::PrintToString(c.arguments);
  }
}

TEST(RunProgramTest, ConsoleThatFailsEndsTheRunWithStatusOne) {
  // A stream built on no buffer starts with badbit set, so the final flush fails and the run
  // returns 1 although it asked only for help.
  std::ostream broken(nullptr);
  const char* const argv[] = {"Tarnwick", "--help=1"};
  EXPECT_EQ(RunProgram(2, argv, broken), 1);
}

}  // namespace
}  // namespace tarnwick
