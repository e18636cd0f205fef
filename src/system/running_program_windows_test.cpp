/*
 * Checks that RunningProgramPath names this test program's own executable in full, as an absolute
 * path to an existing regular file.
 */
#include "system/running_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnwick::system {
namespace {

TEST(RunningProgramPathTest, NamesTheTestProgramInFull) {
  const std::filesystem::path path = RunningProgramPath();
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.filename(), "system_test.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

}  // namespace
}  // namespace tarnwick::system
