// The Linux side of reading a header: which kinds of file are read, pipes as streams, and the
// file open only while it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "all_lines.h"
#include "hang_guard.h"
#include "side_effect_witnesses_linux.h"
#include "system/file_descriptor.h"
#include "system/write_all.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"
#include "textfile/line_reader.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {
namespace {

using system::WriteAll;
using test::AllLines;
using test::Lines;

std::size_t OpenFileCount() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

class TextSourceTest : public testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(TextSourceTest, WhatIsNeitherARegularFileNorAPipeGivesNoLines) {
  std::filesystem::create_directory(dir / "sub");
  for (const std::string& path : {dir / "missing.h", dir.path(), dir / "sub", std::string(""),
                                  std::string("/dev/null"), std::string("/dev/urandom")}) {
    std::size_t lines = 0;
    // Stops at the first line, so that a device read by mistake ends the test all the same.
    ForEachLine(path, [&lines](std::string_view) {
      ++lines;
      return false;
    });
    EXPECT_EQ(lines, 0U) << path;
  }
}

// Opening a device can move it (a serial line, a tape that rewinds on close): one is never opened,
// not even when another program puts it at the header's path just as the run opens it. Once the
// run has looked at the regular file there, that file is read.
TEST_F(TextSourceTest, DeviceIsNeverOpened) {
  const test::WatchedTerminal terminal;
  EXPECT_EQ(AllLines(terminal.path()), Lines());
  EXPECT_FALSE(terminal.WasOpened());
  struct Case {
    const char* name;
    // Which open of the run the swap comes before, from 1.
    int open;
    Lines lines;
  };
  for (const Case& c : {Case{"before the look", 1, {}}, Case{"after the look", 2, {"header"}}}) {
    std::filesystem::remove(dir / "cfg.h");
    const std::string path = dir.Write("cfg.h", "header\n");
    Lines lines;
    const auto swap = [&] {
      ::symlink(terminal.path().c_str(), (dir / "link").c_str());
      ::rename((dir / "link").c_str(), path.c_str());
    };
    test::RunWithSystemCallRules({test::ActBeforeCall(SYS_openat, c.open, swap)},
                                 [&] { lines = AllLines(path); });
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.name << ": the swap was made";
    EXPECT_FALSE(terminal.WasOpened()) << c.name;
  }
}

TEST_F(TextSourceTest, FileIsOpenOnlyWhileReading) {
  const std::string path = dir.Write("file.txt", "one\ntwo\nthree\n");
  const std::size_t before = OpenFileCount();
  std::vector<std::size_t> openDuringCall;
  ForEachLine(path, [&openDuringCall](std::string_view) {
    openDuringCall.push_back(OpenFileCount());
    return openDuringCall.size() < 2;
  });
  EXPECT_EQ(openDuringCall, std::vector<std::size_t>({before + 1, before + 1}));
  EXPECT_EQ(OpenFileCount(), before);
  AllLines(path);
  AllLines(dir.path());
  AllLines("/dev/zero");
  EXPECT_EQ(OpenFileCount(), before);
}

// A pipe, as a shell hands one over: its size is unknown and a read returns what has been
// written so far.
class PipeTest : public testing::Test {
 protected:
  void SetUp() override {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    readEnd = system::FileDescriptor(ends[0]);
    writeEnd = system::FileDescriptor(ends[1]);
  }
  // The read end as a path to open.
  std::string ReadEndPath() const { return "/proc/self/fd/" + std::to_string(readEnd.Get()); }

  system::FileDescriptor readEnd;
  system::FileDescriptor writeEnd;
};

TEST_F(PipeTest, IsReadToItsEnd) {
  ASSERT_TRUE(WriteAll(writeEnd.Get(), "#define A 1\r\nlast"));
  EXPECT_TRUE(writeEnd.Close());
  EXPECT_EQ(AllLines(ReadEndPath()), Lines({"#define A 1", "last"}));
}

// The writer hands over a few characters at a time, so that lines, their endings and the cut of a
// long line come in pieces of every size.
TEST_F(PipeTest, LinesWrittenInSmallPiecesStayWhole) {
  std::string content;
  Lines expected;
  for (std::size_t i = 0; i < 200; ++i) {
    const std::string line(i * 13 % 1500, static_cast<char>('a' + i % 26));
    content += line + (i % 2 == 0 ? "\r\n" : "\n");
    expected.push_back(line.substr(0, kMaxLineLength));
  }
  std::thread writer([this, &content] {
    for (std::size_t at = 0; at < content.size(); at += 7) {
      if (!WriteAll(writeEnd.Get(), std::string_view(content).substr(at, 7))) break;
      if (at % 4096 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(writeEnd.Close());
  });
  const Lines lines = AllLines(ReadEndPath());
  writer.join();
  EXPECT_EQ(lines, expected);
}

TEST_F(TextSourceTest, NamedPipeIsReadAlsoWhenItsWriterComesLater) {
  const std::string path = dir / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&path] {
    // Waits until the reader has the pipe open, and a little longer, so that the reader finds it
    // without a writer; a writer cannot open a pipe without a reader without waiting.
    system::FileDescriptor file;
    const auto deadline = std::chrono::steady_clock::now() + test::kHangGuard;
    while (!file.IsOpen() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      file = system::FileDescriptor(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    if (!file.IsOpen()) return;
    ::fcntl(file.Get(), F_SETFL, 0);
    EXPECT_TRUE(WriteAll(file.Get(), "first\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(WriteAll(file.Get(), "second\n"));
  });
  const Lines lines = AllLines(path);
  writer.join();
  EXPECT_EQ(lines, Lines({"first", "second"}));
}

// The definition can only be told from a pipe whose writer has not finished yet when the reader
// stops at it: the writer keeps its end open until the reader is done (or, should the reader wait
// for the rest of the pipe, until test::kHangGuard has passed).
TEST_F(TextSourceTest, PartNumberIsReadNoFurtherThanTheDefinition) {
  const std::string path = dir / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::atomic<bool> readerDone{false};
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    const system::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.IsOpen()) return;
    const std::string header = "#define A 1\n#define _CFGID_TTNR 5\n#define _CFGID_TTNR 6\n";
    if (::write(file.Get(), header.data(), header.size()) == static_cast<ssize_t>(header.size())) {
      const auto deadline = std::chrono::steady_clock::now() + test::kHangGuard;
      while (!readerDone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    writerDone = true;
  });
  EXPECT_EQ(ReadPartNumber(path).digits, "5");
  EXPECT_FALSE(writerDone);
  readerDone = true;
  writer.join();
}

}  // namespace
}  // namespace tarnwick
