#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
    EXPECT_FALSE(HexFileSize(path)) << path;
  }
}

// Opening a FIFO would let a writer that waits for its reader go, and its text would be lost
// once the FIFO were closed again; opening a device can move it (a serial line, a tape).
TEST(HexFileSizeTest, FifosAndDevicesAreNeverOpened) {
  const test::TempDir dir;
  const std::string text = ManyLines();
  BlockedFifoWriter writer(dir / "fifo", text);
  const WatchedTerminal terminal;
  EXPECT_FALSE(HexFileSize(dir / "fifo"));
  EXPECT_FALSE(HexFileSize(terminal.path()));
  EXPECT_TRUE(writer.StillWaitsForAReader());
  EXPECT_EQ(writer.Drain(), text);
  EXPECT_FALSE(terminal.WasOpened());
}

// Another program puts a FIFO or a terminal at the HEX path just when the run opens it, before
// or after the run has looked at what the path names. What is put there is never opened; once
// the run has looked at the regular file, that file is the one measured.
TEST(HexFileSizeTest, InputSwappedAtTheOpenIsNeverOpened) {
  struct Case {
    const char* name;
    bool terminal;
    // Which open of the run the swap comes before, from 1.
    int open;
    std::optional<std::uint64_t> size;
  };
  for (const Case& c :
       {Case{"FIFO before the look", false, 1, std::nullopt},
        Case{"terminal before the look", true, 1, std::nullopt},
        Case{"FIFO after the look", false, 2, 5}, Case{"terminal after the look", true, 2, 5}}) {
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
    test::RunWithSystemCallRules({test::ActBeforeCall(SYS_openat, c.open, swap)},
                                 [&] { size = HexFileSize(path); });
    EXPECT_EQ(size, c.size) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.name << ": the swap was made";
    EXPECT_TRUE(writer.StillWaitsForAReader()) << c.name;
    EXPECT_EQ(writer.Drain(), text) << c.name;
    EXPECT_FALSE(terminal.WasOpened()) << c.name;
  }
}

}  // namespace
}  // namespace tarnwick
