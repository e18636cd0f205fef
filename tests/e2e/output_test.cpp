// The size lines of the HEX file, and the size section of the report that goes with them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "side_effect_witnesses_linux.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// What a run with the HEX file `path` of `size` bytes prints: the size lines, then the report,
// with its size section unless the file is empty.
std::string OutputWithHexFile(const std::string& path, std::uintmax_t size) {
  const std::string bytes = std::to_string(size);
  const std::string section = size == 0 ? ""
                                        : "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>" +
                                              bytes + " Bytes</b><br /><br />\n";
  return Banner() + "Tarnwick: hexfile_in_length\n  " + path + ": " + bytes + " byte\n" +
         kEmptyReport + section;
}

TEST(OutputTest, SizeLinesShowTheHexPathAsGivenAndTheSectionTheSizeUnlessItIsZero) {
  struct Case {
    // The HEX path as given, from the test's folder.
    std::string path;
    std::uintmax_t size;
  };
  for (const Case& c : {Case{"./app.hex", 1}, Case{"empty.hex", 0},
                        // Sparse: no disk space used.
                        Case{"big.hex", 4294967296 + 300}}) {
    const TempDir dir;
    std::filesystem::resize_file(dir.Write(c.path, ""), c.size);
    RunOptions options;
    options.workingDirectory = dir.path();
    const RunResult run = RunTarnwick({"--hpn", c.path}, options);
    EXPECT_EQ(run.out, OutputWithHexFile(c.path, c.size));
    EXPECT_EQ(run.exitStatus, 0) << c.path;
  }
}

// The size is the one the system gives, as for any regular file; the file is never read to count
// its bytes. The kernel gives most files under /proc a size of 0, whatever they hold.
TEST(OutputTest, FileUnderProcHasTheSizeTheSystemGivesIt) {
  const RunResult run = RunTarnwick({"--hpn", "/proc/version"});
  EXPECT_EQ(run.out, OutputWithHexFile("/proc/version", 0));
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(OutputTest, HexPathThatIsNoRegularFileGivesNoSizeAndNeverBlocks) {
  const TempDir dir;
  const std::string fifo = dir / "fifo.hex";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {dir / "missing.hex", dir.path(), fifo, std::string("/dev/null")}) {
    const RunResult run = RunTarnwick({"--hpn", path});
    EXPECT_EQ(run.out, Banner() + kEmptyReport) << path;
    EXPECT_EQ(run.exitStatus, 0) << path;
  }
}

// `mkfifo f; seq 1 100000 > f & Tarnwick --hpn f`: the writer still waits for the reader it was
// meant for, which then gets its text whole.
TEST(OutputTest, FifoAsHexPathLeavesItsWaitingWriterAlone) {
  const TempDir dir;
  std::string text;
  for (int i = 1; i <= 100000; ++i) text += std::to_string(i) + "\n";
  test::BlockedFifoWriter writer(dir / "f", text);
  const RunResult run = RunTarnwick({"--hpn", dir / "f"});
  EXPECT_EQ(run.out, Banner() + kEmptyReport);
  EXPECT_TRUE(writer.StillWaitsForAReader());
  EXPECT_EQ(writer.Drain(), text);
}

// Opening a device can move it (a serial line, a tape that rewinds on close): a device given as
// either input is only looked at, through an O_PATH descriptor, as the system calls traced show.
TEST(OutputTest, DevicesAsInputsAreNeverOpened) {
  const TempDir dir;
  const test::WatchedTerminal terminal;
  for (const std::string& device : {std::string("/dev/null"), std::string("/dev/zero"),
                                    std::string("/dev/tty"), terminal.path()}) {
    RunOptions options;
    options.executable = "/usr/bin/strace";
    const std::string trace = dir / "trace";
    const RunResult run = RunTarnwick({"-f", "-qq", "-o", trace, "-e", "trace=openat,open",
                                       TarnwickExecutable(), "--hpn", device, "--swnr", device},
                                      options);
    EXPECT_EQ(run.out, Banner() + kEmptyReport) << device;
    std::istringstream lines(ReadFile(trace));
    int looks = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find('"' + device + '"') == std::string::npos) continue;
      EXPECT_NE(line.find("O_PATH"), std::string::npos) << line;
      ++looks;
    }
    EXPECT_EQ(looks, 2) << device << ": once for each input";
  }
  EXPECT_FALSE(terminal.WasOpened());
}

}  // namespace
}  // namespace tarnwick::e2e
