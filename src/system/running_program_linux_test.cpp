#include "system/running_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "system/file_descriptor.h"
#include "system/same_file.h"

namespace tarnwick::system {
namespace {

// The test program itself was started by a path: the one that leads to the file /proc names.
TEST(RunningProgramTest, StartedPathNamesTheRunningProgram) {
  const std::string started = StartedPath();
  ASSERT_FALSE(started.empty());
  EXPECT_TRUE(IsSameRegularFile(started, kRunningProgramLink)) << started;
}

TEST(RunningProgramTest, KnowsItsFileByDescriptorAndByName) {
  const RunningProgram program;
  const FileDescriptor own(::open(kRunningProgramLink, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(own.IsOpen());
  EXPECT_TRUE(program.Is(own.Get()));
  const FileDescriptor other(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(other.IsOpen());
  EXPECT_FALSE(program.Is(other.Get()));
  EXPECT_EQ(program.FileName(), "system_test");
}

}  // namespace
}  // namespace tarnwick::system
