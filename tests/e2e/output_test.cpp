// The size lines of the HEX file, and the size section of the report that goes with them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace tarnwick::e2e
