#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/hex_file_size.h"
#include "side_effect_witnesses_linux.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

using test::BlockedFifoWriter;
using test::WatchedTerminal;

// What `seq 1 100000` writes: more than a pipe holds, so that its writer waits for a reader.
std::string ManyLines() {
  std::string text;
  for (int i = 1; i <= 100000; ++i) text += std::to_string(i) + "\n";
  return text;
}

TEST(HexFileSizeTest, FifosAndDevicesHaveNoSize) {
  const test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO has no writer: a blocking open would never return.
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    EXPECT_FALSE(HexFileSize(path).size) << path;
  }
}

// Opening a FIFO would let a writer that waits for its reader go, and its text would be lost
// once the FIFO were closed again; opening a device can move it (a serial line, a tape).
TEST(HexFileSizeTest, FifosAndDevicesAreNeverOpened) {
  const test::TempDir dir;
  const std::string text = ManyLines();
  BlockedFifoWriter writer(dir / "fifo", text);
  const WatchedTerminal terminal;
  EXPECT_FALSE(HexFileSize(dir / "fifo").size);
  EXPECT_FALSE(HexFileSize(terminal.path()).size);
  EXPECT_TRUE(writer.StillWaitsForAReader());
  EXPECT_EQ(writer.Drain(), text);
  EXPECT_FALSE(terminal.WasOpened());
}

// Another program puts a FIFO or a terminal at the HEX path just when the run looks at it, or
// just after, while the run asks whether it may read what it looked at. What is put there is
// never opened; once the run has looked at the regular file, that file is the one measured.
TEST(HexFileSizeTest, InputSwappedAtTheLookIsNeverOpened) {
  struct Case {
    const char* name;
    bool terminal;
    // The call the swap comes before: the look, or the question whether the file may be read.
    long call;
    std::optional<std::uint64_t> size;
  };
  for (const Case& c : {Case{"FIFO before the look", false, SYS_openat, std::nullopt},
                        Case{"terminal before the look", true, SYS_openat, std::nullopt},
                        Case{"FIFO after the look", false, SYS_faccessat2, 5},
                        Case{"terminal after the look", true, SYS_faccessat2, 5}}) {
    const test::TempDir dir;
    const std::string path = dir.Write("app.hex", "12345");
    const std::string text = ManyLines();
    BlockedFifoWriter writer(dir / "fifo", text);
    const WatchedTerminal terminal;
    const std::string swappedIn = c.terminal ? terminal.path() : dir / "fifo";
    std::optional<std::uint64_t> size;
    const auto swap = [&] {
      ::symlink(swappedIn.c_str(), (dir / "link").c_str());
      ::rename((dir / "link").c_str(), path.c_str());
    };
    test::RunWithSystemCallRules({test::ActBeforeCall(c.call, 1, swap)},
                                 [&] { size = HexFileSize(path).size; });
    EXPECT_EQ(size, c.size) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.name << ": the swap was made";
    EXPECT_TRUE(writer.StillWaitsForAReader()) << c.name;
    EXPECT_EQ(writer.Drain(), text) << c.name;
    EXPECT_FALSE(terminal.WasOpened()) << c.name;
  }
}

// The size is taken from the look alone, and whether this user may read the file is asked of the
// system, never learnt by opening it: a write lease another program holds is never broken. Where
// the kernel lacks faccessat2 (before 5.8), the question goes through /proc, and without /proc by
// the path. The test runs the question as another user where it runs as root, whom every file
// may be read by.
TEST(HexFileSizeTest, OnlyAFileThisUserMayReadHasASizeAndNoneIsOpened) {
  struct Case {
    const char* name;
    std::vector<test::SystemCallRule> rules;
  };
  const Case cases[] = {
      {"faccessat2", {}},
      {"no faccessat2", {test::FailCall(SYS_faccessat2, 0, ENOSYS)}},
      {"no faccessat2 and no /proc",
       // Each file's first question, through /proc.
       {test::FailCall(SYS_faccessat2, 0, ENOSYS), test::FailCall(SYS_faccessat, 1, ENOENT),
        test::FailCall(SYS_faccessat, 3, ENOENT)}},
  };
  const test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string readable = dir.Write("readable.hex", "12345");
  const std::string unreadable = dir.Write("unreadable.hex", "12345");
  ASSERT_EQ(::chmod(readable.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
  for (Case c : cases) {
    // Counted: one open of each file, the look with O_PATH.
    c.rules.push_back(test::ActBeforeCall(SYS_openat, 0, [] {}));
    std::optional<std::uint64_t> readableSize;
    std::optional<std::uint64_t> unreadableSize;
    const std::map<long, int> counts = test::RunWithSystemCallRules(c.rules, [&] {
      // On this thread alone (the C library's setresuid would change every thread).
      if (::geteuid() == 0) ::syscall(SYS_setresuid, 65534, 65534, 0);
      readableSize = HexFileSize(readable).size;
      unreadableSize = HexFileSize(unreadable).size;
    });
    EXPECT_EQ(readableSize, 5u) << c.name;
    EXPECT_EQ(unreadableSize, std::nullopt) << c.name;
    EXPECT_EQ(counts.at(SYS_openat), 2) << c.name;
  }
}

}  // namespace
}  // namespace tarnwick
