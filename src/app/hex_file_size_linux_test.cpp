#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "app/hex_file_size.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

TEST(HexFileSizeTest, FifosAndDevicesHaveNoSize) {
  const test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO has no writer: a blocking open would never return.
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    EXPECT_FALSE(HexFileSize(path)) << path;
  }
}

}  // namespace
}  // namespace tarnwick
