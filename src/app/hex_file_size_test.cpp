#include "app/hex_file_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace tarnwick {
namespace {

TEST(HexFileSizeTest, RegularFilesHaveTheirSizeOnDisk) {
  const test::TempDir dir;
  // Binary: the size counts bytes, and a text-mode stream on Windows would add a carriage return.
  struct Case {
    std::string content;
    std::uint64_t size;
  };
  for (const Case& c : {Case{"", 0}, Case{std::string(300, ':') + "\n", 301}}) {
    const std::string path = dir / "app.hex";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(HexFileSize(path).size, c.size);
  }
}

TEST(HexFileSizeTest, FilesOfFourGibibytesAndMoreKeepTheirWholeSize) {
  const test::TempDir dir;
  // Sparse where the file system allows: nothing of it is written.
  const std::string large = dir.Write("large.hex", "");
  std::filesystem::resize_file(large, 5368709121ULL);
  EXPECT_EQ(HexFileSize(large).size, 5368709121u);
}

TEST(HexFileSizeTest, NamesOfNoFileHaveNoSize) {
  const test::TempDir dir;
  for (const std::string& path : {dir / "missing.hex", dir.path(), std::string("")}) {
    EXPECT_FALSE(HexFileSize(path).size) << path;
  }
}

}  // namespace
}  // namespace tarnwick
