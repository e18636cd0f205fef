#include "system/open_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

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
    FileDescriptor file;
    const auto swap = [&] {
      if (swappedIn.empty()) return;
      ::symlink(swappedIn.c_str(), (dir / "link").c_str());
      ::rename((dir / "link").c_str(), path.c_str());
    };
    test::RunWithSystemCallRules(
        {test::FailCall(SYS_openat, 2, ENOENT), test::ActBeforeCall(SYS_openat, 3, swap)},
        [&] { file = OpenInput(path, IsRegular); });
    EXPECT_EQ(Content(file), c.content) << c.name;
  }
}

TEST(OpenInputTest, OnlyTheKindsWantedAreOpened) {
  const test::TempDir dir;
  const std::string path = dir.Write("input", "text");
  EXPECT_EQ(Content(OpenInput(path, IsRegular)), "text");
  EXPECT_FALSE(OpenInput(path, [](mode_t mode) { return S_ISFIFO(mode); }).IsOpen());
  EXPECT_FALSE(OpenInput(dir.path(), IsRegular).IsOpen());
  EXPECT_FALSE(OpenInput(dir / "missing", IsRegular).IsOpen());
}

}  // namespace
}  // namespace tarnwick::system
