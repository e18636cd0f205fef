// The size lines of the HEX file, and the size section of the report that goes with them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

TEST(OutputTest, SizeLinesShowTheHexPathAsGiven) {
  const TempDir dir;
  dir.Write("app.hex", ":");
  // The program runs in the test's working directory, so a relative path reaches the file.
  const std::filesystem::path previous = std::filesystem::current_path();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const RunResult run = RunTarnwick({"--hpn", "./app.hex"});
  ASSERT_EQ(::chdir(previous.c_str()), 0);
  EXPECT_EQ(run.out, Banner() + "Tarnwick: hexfile_in_length\n  ./app.hex: 1 byte\n" +
                         kEmptyReport +
                         "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>1 Bytes</b>"
                         "<br /><br />\n");
}

TEST(OutputTest, EmptyHexFileShowsItsSizeOnlyOnTheConsole) {
  const TempDir dir;
  const std::string hex = dir.Write("empty.hex", "");
  const RunResult run = RunTarnwick({"--hpn", hex});
  EXPECT_EQ(run.out,
            Banner() + "Tarnwick: hexfile_in_length\n  " + hex + ": 0 byte\n" + kEmptyReport);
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

TEST(OutputTest, HexFileOfFourGibibytesOrMoreShowsItsTrueSize) {
  const TempDir dir;
  const std::string hex = dir.Write("big.hex", "");
  ASSERT_EQ(::truncate(hex.c_str(), 4294967296LL + 300), 0);  // sparse: no disk space used
  const RunResult run = RunTarnwick({"--hpn", hex});
  EXPECT_EQ(run.out, Banner() + "Tarnwick: hexfile_in_length\n  " + hex + ": 4294967596 byte\n" +
                         kEmptyReport +
                         "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>4294967596 Bytes</b>"
                         "<br /><br />\n");
}

}  // namespace
}  // namespace tarnwick::e2e
