#include "system/running_program.h"

#include <gtest/gtest.h>

#include "left_out.h"
#include "system/same_file.h"

namespace tarnwick::system {
namespace {

// The test program itself was started by a path: the one that leads to the file /proc names.
TEST(RunningProgramTest, StartedPathNamesTheRunningProgram) {
  TARNWICK_LEFT_OUT_WHEN_EMULATED("under qemu, /proc/self/exe is qemu's own program file");
  const std::string started = StartedPath();
  ASSERT_FALSE(started.empty());
  EXPECT_TRUE(IsSameRegularFile(started, kRunningProgramLink)) << started;
}

}  // namespace
}  // namespace tarnwick::system
