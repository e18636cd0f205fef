// The size lines of the HEX file, and the size section of the report that goes with them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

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
    const std::string size = std::to_string(c.size);
    const std::string section = c.size == 0 ? ""
                                            : "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>" +
                                                  size + " Bytes</b><br /><br />\n";
    EXPECT_EQ(run.out, Banner() + "Tarnwick: hexfile_in_length\n  " + c.path + ": " + size +
                           " byte\n" + kEmptyReport + section);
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
