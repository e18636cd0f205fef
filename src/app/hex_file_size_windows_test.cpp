#include "app/hex_file_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace tarnwick {
namespace {

class HexFileSizeTest : public testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(HexFileSizeTest, RegularFilesHaveTheirSizeOnDisk) {
  const std::string empty = dir / "empty.hex";
  const std::string small = dir / "small.hex";
  std::ofstream(empty).close();
  // Binary: the size counts bytes, and a text-mode stream would add a carriage return.
  std::ofstream(small, std::ios::binary) << std::string(300, ':') << '\n';
  EXPECT_EQ(HexFileSize(empty), 0u);
  EXPECT_EQ(HexFileSize(small), 301u);
}

TEST_F(HexFileSizeTest, FilesOfFourGibibytesAndMoreKeepTheirWholeSize) {
  const std::string large = dir / "large.hex";
  std::ofstream(large).close();
  std::filesystem::resize_file(large, 5368709121ULL);
  EXPECT_EQ(HexFileSize(large), 5368709121u);
}

TEST_F(HexFileSizeTest, AnythingButAFileOnDiskHasNoSize) {
  for (const std::string& path :
       {dir / "missing.hex", dir.path(), std::string("NUL"), std::string("")}) {
    EXPECT_FALSE(HexFileSize(path)) << path;
  }
}

}  // namespace
}  // namespace tarnwick
