#include "system/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "system/file_descriptor.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(WriteAllTest, WritesTheWholeTextOrFails) {
  const test::TempDir dir;
  // Larger than a pipe takes in one write, so that it takes several calls through a pipe.
  const std::string text(1 << 20, 'x');
  {
    const FileDescriptor file(::open((dir / "file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(WriteAll(file.Get(), text));
    EXPECT_TRUE(WriteAll(file.Get(), ""));
  }
  EXPECT_EQ(test::ReadFile(dir / "file"), text);

  const FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.IsOpen());
  EXPECT_FALSE(WriteAll(full.Get(), text));
  EXPECT_FALSE(WriteAll(-1, text));
}

}  // namespace
}  // namespace tarnwick::system
