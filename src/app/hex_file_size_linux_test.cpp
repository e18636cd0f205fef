#include "app/hex_file_size.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  std::ofstream(small) << std::string(300, ':');
  EXPECT_EQ(HexFileSize(empty), 0u);
  EXPECT_EQ(HexFileSize(small), 300u);
}

TEST_F(HexFileSizeTest, FilesOfFourGibibytesAndMoreKeepTheirWholeSize) {
  const std::string sparse = dir / "sparse.hex";
  std::ofstream(sparse).close();
  ASSERT_EQ(::truncate(sparse.c_str(), 5368709121LL), 0);
  EXPECT_EQ(HexFileSize(sparse), 5368709121u);
}

TEST_F(HexFileSizeTest, AnythingButARegularFileHasNoSize) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO has no writer: a blocking open would never return.
  for (const std::string& path :
       {dir / "missing.hex", dir.path(), fifo, std::string("/dev/null"), std::string("")}) {
    EXPECT_FALSE(HexFileSize(path)) << path;
  }
}

}  // namespace
}  // namespace tarnwick
