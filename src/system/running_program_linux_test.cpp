#include "system/running_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>

#include "left_out.h"
#include "system/file_descriptor.h"
#include "system/same_file.h"
#include "system_call_seam_linux.h"

namespace tarnwick::system {
namespace {

// The test program itself was started by a path: the one that leads to the file /proc names.
TEST(RunningProgramTest, StartedPathNamesTheRunningProgram) {
  TARNWICK_LEFT_OUT_WHEN_EMULATED("under qemu, /proc/self/exe is qemu's own program file");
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

// Without /proc, as in an empty root folder or a minimal container, the kernel answers ENOENT for
// /proc/self/exe: the program still knows its file, by the path it was started with. The calls
// failed are the first status call of each check: of /proc/self/exe (lstat, before reading the
// link; stat, after the open file's own fstat).
TEST(RunningProgramTest, WithoutProcTheStartedPathStillNamesTheProgram) {
  TARNWICK_LEFT_OUT_WITHOUT_SYSTEM_CALL_SEAM();
  const RunningProgram program;
  const FileDescriptor own(::open(kRunningProgramLink, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(own.IsOpen());
  std::string fileName;
  test::RunWithSystemCallRules({test::FailCall(SYS_newfstatat, 1, ENOENT)},
                               [&] { fileName = program.FileName(); });
  EXPECT_EQ(fileName, "system_test");
  bool isOwn = false;
  test::RunWithSystemCallRules({test::FailCall(SYS_newfstatat, 2, ENOENT)},
                               [&] { isOwn = program.Is(own.Get()); });
  EXPECT_TRUE(isOwn);
}

}  // namespace
}  // namespace tarnwick::system
