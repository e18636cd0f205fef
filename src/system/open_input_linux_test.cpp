#include "system/open_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

bool IsRegular(mode_t mode) { return S_ISREG(mode); }

// What the opened file holds from its start; "<not open>" when nothing was opened.
std::string Content(const FileDescriptor& file) {
  if (!file.IsOpen()) return "<not open>";
  std::array<char, 64> buffer = {};
  const ssize_t count = ::pread(file.Get(), buffer.data(), buffer.size(), 0);
  return std::string(buffer.data(), count < 0 ? 0 : static_cast<std::size_t>(count));
}

// Where /proc is missing (the second open, through /proc, fails as it would there), the path is
// opened again: only the file looked at is kept, whatever the path leads to by then.
TEST(OpenInputTest, WithoutProcOnlyTheFileLookedAtIsKept) {
  struct Case {
    const char* name;
    // Put at the path just before the third open, the one by the path again; empty: nothing.
    const char* swappedIn;
    const char* content;
  };
  for (const Case& c : {Case{"nothing swapped", "", "looked at"},
                        Case{"another regular file", "another", "<not open>"},
                        Case{"a device", "/dev/zero", "<not open>"}}) {
    const test::TempDir dir;
    const std::string path = dir.Write("input", "looked at");
    dir.Write("another", "another file");
    const std::string swappedIn = c.swappedIn;
    Input input;
    const auto swap = [&] {
      if (swappedIn.empty()) return;
      ::symlink(swappedIn.c_str(), (dir / "link").c_str());
      ::rename((dir / "link").c_str(), path.c_str());
    };
    test::RunWithSystemCallRules(
        {test::FailCall(SYS_openat, 2, ENOENT), test::ActBeforeCall(SYS_openat, 3, swap)},
        [&] { input = OpenInput(path, IsRegular); });
    EXPECT_EQ(Content(input.file), c.content) << c.name;
  }
}

TEST(OpenInputTest, OnlyTheKindsWantedAreOpened) {
  const test::TempDir dir;
  const std::string path = dir.Write("input", "text");
  EXPECT_EQ(Content(OpenInput(path, IsRegular).file), "text");
  EXPECT_FALSE(OpenInput(path, [](mode_t mode) { return S_ISFIFO(mode); }).file.IsOpen());
  EXPECT_FALSE(OpenInput(dir.path(), IsRegular).file.IsOpen());
  const Input missing = OpenInput(dir / "missing", IsRegular);
  EXPECT_FALSE(missing.file.IsOpen());
  EXPECT_EQ(missing.failure, InputFailure::none) << "a missing file is no failure of the run";
}

// A look or an open that fails for want of descriptors or memory says nothing about the file:
// the caller learns why, where a missing or unreadable file gives no failure.
TEST(OpenInputTest, FailuresThatAreNoPropertyOfTheFileAreReported) {
  struct Case {
    // Which openat fails: 1 the look (O_PATH), 2 the open through /proc, 3 the open by the path
    // again where /proc is missing.
    int open;
    int error;
    InputFailure failure;
  };
  const test::TempDir dir;
  const std::string path = dir.Write("input", "text");
  for (const Case& c :
       {Case{1, EMFILE, InputFailure::noDescriptor}, Case{1, ENFILE, InputFailure::noDescriptor},
        Case{1, ENOMEM, InputFailure::noMemory}, Case{1, EACCES, InputFailure::none},
        Case{2, EMFILE, InputFailure::noDescriptor}, Case{2, ENFILE, InputFailure::noDescriptor},
        Case{2, ENOMEM, InputFailure::noMemory}, Case{2, EACCES, InputFailure::none},
        Case{3, EMFILE, InputFailure::noDescriptor}, Case{3, ENOMEM, InputFailure::noMemory}}) {
    std::vector<test::SystemCallRule> rules = {test::FailCall(SYS_openat, c.open, c.error)};
    if (c.open == 3) rules.push_back(test::FailCall(SYS_openat, 2, ENOENT));
    Input input;
    test::RunWithSystemCallRules(rules, [&] { input = OpenInput(path, IsRegular); });
    EXPECT_FALSE(input.file.IsOpen()) << c.open << " " << c.error;
    EXPECT_EQ(input.failure, c.failure) << c.open << " " << c.error;
  }
}

// A regular file is opened as any reader opens it, so that a write lease another program holds
// on it is waited for rather than broken at once and the file taken as missing; anything else
// never waits.
TEST(OpenInputTest, OnlyRegularFilesAreOpenedWaiting) {
  const test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto isNonBlocking = [](const Input& input) {
    return (::fcntl(input.file.Get(), F_GETFL) & O_NONBLOCK) != 0;
  };
  const Input regular = OpenInput(dir.Write("input", "text"), IsRegular);
  ASSERT_TRUE(regular.file.IsOpen());
  EXPECT_FALSE(isNonBlocking(regular));
  const Input pipe = OpenInput(fifo, [](mode_t mode) { return S_ISFIFO(mode); });
  ASSERT_TRUE(pipe.file.IsOpen());
  EXPECT_TRUE(isNonBlocking(pipe));
}

}  // namespace
}  // namespace tarnwick::system
