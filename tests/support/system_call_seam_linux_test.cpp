/*
 * Checks RunWithSystemCallRules on dup and openat, which the body calls directly or through
 * ReadWhole and TempDir::Write. Each body runs on the stopped thread and hands its results back
 * through captured locals, which are compared after the call returns. The tests cover a rule for
 * the nth call, a rule with nth 0 that acts on every call, an action that runs on the answering
 * thread, and an exception thrown by the body coming back to the caller.
 */
#include "system_call_seam_linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <string>

#include "temp_dir.h"

namespace tarnwick::test {
namespace {

// What the body read from a file it opened, or the errno of the open.
std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A failed open becomes text, so the test's string comparison shows which errno a rule produced.
  if (fd < 0) return "errno " + std::to_string(errno);
  std::array<char, 64> buffer = {};
  const ssize_t count = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  return std::string(buffer.data(), count < 0 ? 0 : static_cast<std::size_t>(count));
}

TEST(SystemCallSeamTest, FailsTheNthCallAndActsBeforeAnother) {
  const TempDir dir;
  const std::string path = dir.Write("input", "first");
  std::array<int, 3> dupErrors = {};
  std::string firstRead;
  std::string secondRead;
  const std::map<long, int> counts = RunWithSystemCallRules(
      {FailCall(SYS_dup, 2, EMFILE),
       ActBeforeCall(SYS_openat, 1, [&] { dir.Write("input", "swapped in"); })},
      [&] {
        for (int& error : dupErrors) {
          const int copy = ::dup(0);
          error = copy < 0 ? errno : 0;
          if (copy >= 0) ::close(copy);
        }
        firstRead = ReadWhole(path);
        dir.Write("input", "second");
        secondRead = ReadWhole(path);
      });
  EXPECT_EQ(dupErrors, (std::array<int, 3>{0, EMFILE, 0}));
  EXPECT_EQ(firstRead, "swapped in") << "the action runs before the first open";
  EXPECT_EQ(secondRead, "second") << "and not before the second";
  // The body's own write opened the file too.
  EXPECT_EQ(counts, (std::map<long, int>{{SYS_dup, 3}, {SYS_openat, 3}}));
}

TEST(SystemCallSeamTest, RuleForEveryCallFailsEach) {
  std::array<int, 2> errors = {};
  const std::map<long, int> counts = RunWithSystemCallRules({FailCall(SYS_dup, 0, EBADF)}, [&] {
    for (int& error : errors) error = ::dup(0) < 0 ? errno : 0;
  });
  EXPECT_EQ(errors, (std::array<int, 2>{EBADF, EBADF}));
  EXPECT_EQ(counts, (std::map<long, int>{{SYS_dup, 2}}));
}

TEST(SystemCallSeamTest, BodysExceptionComesBack) {
  EXPECT_THROW(
      RunWithSystemCallRules({FailCall(SYS_dup, 1, EBADF)}, [] { throw std::runtime_error("x"); }),
      std::runtime_error);
}

}  // namespace
}  // namespace tarnwick::test
