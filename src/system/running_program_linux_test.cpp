#include "system/running_program.h"

#include <gtest/gtest.h>

#include "system/same_file.h"

namespace tarnwick::system {
namespace {

// The test program itself was started by a path: the one that leads to the file /proc names.
TEST(RunningProgramTest, StartedPathNamesTheRunningProgram) {
  const std::string started = StartedPath();
  ASSERT_FALSE(started.empty());
  EXPECT_TRUE(IsSameRegularFile(started, kRunningProgramLink)) << started;
}

}  // namespace
}  // namespace tarnwick::system
