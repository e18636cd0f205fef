// --out naming a file the caller opened for writing: standard output, standard error, or another
// descriptor named as /dev/fd/N. The report goes through the caller's descriptor, after what the
// caller wrote there, rather than into the file opened anew, which would cut the caller's log.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/file_descriptor.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

struct CallersFileRow {
  const char* name;
  std::vector<Platform> platforms;
  // How --out names the log ("LOG": by its path).
  std::string out;
  // The program's descriptors the log is opened as, in the caller's mode.
  std::vector<int> numbers;
  int mode;
  // Whether the log keeps the caller's line, and holds the console lines before the report.
  bool kept;
  bool bannerInLog;
};

constexpr int kAppend = O_WRONLY | O_APPEND;

// Linux rows only: under wine, Tarnwick.exe does not recognise the log behind the standard
// streams a Linux program hands it, and opens the name anew. The unit test
// delivery/callers_file_windows_test.cpp shows the Windows side with handles of its own.
const std::vector<CallersFileRow> kCallersFileRows = {
    {"StandardErrorAsDevStderr", {kLinux}, "/dev/stderr", {2}, kAppend, true, false},
    {"StandardErrorByItsFile", {kLinux}, "LOG", {2}, kAppend, true, false},
    {"DescriptorAsDevFd", {kLinux}, "/dev/fd/3", {3}, kAppend, true, false},
    {"DescriptorAsProcSelfFd", {kLinux}, "/proc/self/fd/3", {3}, kAppend, true, false},
    // `>>log 2>&1`: standard output first, the console lines before the report.
    {"StandardOutputAndErrorAlike", {kLinux}, "LOG", {1, 2}, kAppend, true, true},
    // `3<log`: a descriptor open for reading only is not the caller's file to write; the name
    // is opened anew and the log becomes the report.
    {"DescriptorOpenForReadingOnly", {kLinux}, "/dev/fd/3", {3}, O_RDONLY, false, false},
};

class CallersFileRun : public testing::TestWithParam<std::pair<Platform, CallersFileRow>> {};

TEST_P(CallersFileRun, KeepsTheCallersLinesBeforeTheReport) {
  const auto& [platform, row] = GetParam();
  const TempDir dir;
  const std::string log = dir.Write("build.log", "build started\n");
  const system::FileDescriptor file(::open(log.c_str(), row.mode | O_CLOEXEC));
  ASSERT_TRUE(file.IsOpen());
  RunOptions options;
  options.platform = platform;
  for (const int number : row.numbers) {
    if (number == 1) {
      options.stdoutFd = file.Get();
    } else {
      options.descriptors.emplace_back(number, file.Get());
    }
  }
  const RunResult run = RunTarnwick({"--out", row.out == "LOG" ? log : row.out}, options);
  EXPECT_EQ(run.exitStatus, 0);
  const std::string console = WithLineEnds(platform, Banner());
  EXPECT_EQ(run.out, row.bannerInLog ? "" : console);
  const std::string before = row.kept ? "build started\n" : "";
  EXPECT_EQ(ReadFile(log),
            before + (row.bannerInLog ? console : "") + WithLineEnds(platform, kEmptyReport));
}

INSTANTIATE_TEST_SUITE_P(Linux, CallersFileRun, testing::ValuesIn(RowsOn(kLinux, kCallersFileRows)),
                         RowName<CallersFileRow>);

}  // namespace
}  // namespace tarnwick::e2e
