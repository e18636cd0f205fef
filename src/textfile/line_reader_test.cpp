#include "textfile/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace tarnwick {
namespace {

using Lines = std::vector<std::string>;

// Every line that ForEachLine hands on for `path`, in order.
Lines AllLines(const std::string& path) {
  Lines lines;
  ForEachLine(path, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

// Writes all of `content` to `fd`; false on a write error.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::size_t OpenFileCount() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

class LineReaderTest : public testing::Test {
 protected:
  // The lines of a file holding exactly `content`.
  Lines LinesOf(const std::string& content) { return AllLines(dir.Write("file.txt", content)); }

  test::TempDir dir;
};

TEST_F(LineReaderTest, HandsOnEachLineWithoutItsEnding) {
  const struct {
    std::string content;
    Lines lines;
  } cases[] = {
      {"one\ntwo\n", {"one", "two"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"one\n\n \t \n\ntwo\n", {"one", "", " \t ", "", "two"}},
      {"last line has no feed\nend", {"last line has no feed", "end"}},
      {"only\r", {"only\r"}},
      {"a\rb\n\rc\n", {"a\rb", "\rc"}},
      {"two returns\r\r\n", {"two returns\r"}},
      {"  #define X 1 \t\n", {"  #define X 1 \t"}},
      {std::string("ab\0cd\r\nnext\n", 12), {"ab", "next"}},
      {std::string("\0\n\0", 3), {"", ""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.content), c.lines) << testing::PrintToString(c.content);
  }
}

TEST_F(LineReaderTest, LineFeedAndCarriageReturnLineFeedFilesGiveTheSameLines) {
  const Lines expected = {"#ifndef A", "", "#define A 1", "  ", "#endif"};
  EXPECT_EQ(LinesOf("#ifndef A\n\n#define A 1\n  \n#endif\n"), expected);
  EXPECT_EQ(LinesOf("#ifndef A\r\n\r\n#define A 1\r\n  \r\n#endif\r\n"), expected);
}

TEST_F(LineReaderTest, KeepsAtMost1023CharactersOfALineAndGoesOnWithTheNext) {
  const std::string a1022(1022, 'a');
  const std::string a1023(1023, 'a');
  const std::string a1024(1024, 'a');
  const struct {
    std::string line;  // followed by "next\n" in the file
    std::string kept;
  } cases[] = {
      {a1022 + "\n", a1022},
      {a1022 + "\r\n", a1022},
      {a1022 + "\r\r\n", a1022 + "\r"},
      {a1023 + "\n", a1023},
      {a1023 + "\r\n", a1023},
      {a1023 + "\rx\r\n", a1023},
      {a1024 + "\n", a1023},
      {a1024 + "\r\n", a1023},
      {a1022 + "\rxyz\n", a1022 + "\r"},
      {std::string(5000, 'b') + "\n", std::string(1023, 'b')},
      {std::string(1022, 'c') + std::string(1, '\0') + "d\n", std::string(1022, 'c')},
      {std::string(1023, 'c') + std::string(1, '\0') + "d\n", std::string(1023, 'c')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.line + "next\n"), Lines({c.kept, "next"})) << c.line.size();
  }
}

TEST_F(LineReaderTest, LongLastLineWithoutLineFeedIsCutToo) {
  EXPECT_EQ(LinesOf("x\n" + std::string(1023, 'a')), Lines({"x", std::string(1023, 'a')}));
  EXPECT_EQ(LinesOf("x\n" + std::string(3000, 'a')), Lines({"x", std::string(1023, 'a')}));
  EXPECT_EQ(LinesOf("x\n" + std::string(1023, 'a') + "\r"), Lines({"x", std::string(1023, 'a')}));
}

// Many lines of every length up to past the limit, CR LF and LF endings mixed.
TEST_F(LineReaderTest, LinesOfEveryLengthStayWhole) {
  std::string content;
  Lines expected;
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string line(i % 1100, static_cast<char>('a' + i % 26));
    if (!line.empty()) line.back() = '#';
    content += line + (i % 3 == 0 ? "\r\n" : "\n");
    expected.push_back(line.substr(0, kMaxLineLength));
  }
  EXPECT_EQ(LinesOf(content), expected);
}

// The reader takes the file in blocks of 64 KiB: a line of the longest length kept, its CR LF
// ending, a short line, the carriage return and the cut of a longer line, and a NUL each fall on a
// block boundary at every offset near it.
TEST_F(LineReaderTest, LinesAcrossReadBlockBoundariesStayWhole) {
  const std::size_t kBlock = std::size_t{64} * 1024;
  const std::string a1023(1023, 'a');
  const std::string longLine = std::string(1022, 'l') + "\r" + std::string(2000, 'm');
  const std::string withNul = std::string(1000, 'n') + std::string(1, '\0') + "after NUL";
  std::string lines = a1023;
  lines += "\r\nab\r\n";
  lines += longLine;
  lines += "\n";
  lines += withNul;
  lines += "\r\ntail\r";
  const Lines expected = {std::string(1023, 'z'), a1023,   "ab", longLine.substr(0, 1023),
                          std::string(1000, 'n'), "tail\r"};
  // Where, counted from the start of `lines`, the 1023 characters, their CR LF, the long line,
  // its CR and its cut, and the NUL stand.
  for (const std::size_t offset : {0, 1023, 1029, 2051, 2052, 5053}) {
    for (std::size_t start = kBlock - offset - 4; start <= kBlock - offset + 4; ++start) {
      // The first line fills the file up to `start`, where `lines` begins.
      std::string content(start - 1, 'z');
      content += "\n";
      content += lines;
      EXPECT_EQ(LinesOf(content), expected) << start;
    }
  }
}

TEST_F(LineReaderTest, StopsAsSoonAsTheHandlerSaysSo) {
  const std::string longLine(70000, 'x');
  const struct {
    std::string content;
    std::string stopAt;  // the line on which the handler returns false
    Lines seen;
  } cases[] = {
      {"a\nb\nc\n", "a", {"a"}},
      {"a\nb\nc\n", "b", {"a", "b"}},
      {"a\nb\nc", "b", {"a", "b"}},
      {"a\n" + longLine + "\nc\n", "a", {"a"}},
      {"a\n" + longLine + "\nc", std::string(1023, 'x'), {"a", std::string(1023, 'x')}},
  };
  for (const auto& c : cases) {
    Lines seen;
    ForEachLine(dir.Write("file.txt", c.content), [&](std::string_view line) {
      seen.emplace_back(line);
      return line != c.stopAt;
    });
    EXPECT_EQ(seen, c.seen) << c.stopAt;
  }
}

TEST_F(LineReaderTest, WhatIsNeitherARegularFileNorAPipeGivesNoLines) {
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

TEST_F(LineReaderTest, FileIsOpenOnlyWhileReading) {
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
  void SetUp() override { ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  void TearDown() override {
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }
  // The read end as a path to open.
  std::string ReadEndPath() const { return "/proc/self/fd/" + std::to_string(ends[0]); }
  void CloseWriteEnd() {
    ::close(ends[1]);
    ends[1] = -1;
  }

  int ends[2] = {-1, -1};
};

TEST_F(PipeTest, IsReadToItsEnd) {
  ASSERT_TRUE(WriteAll(ends[1], "#define A 1\r\nlast"));
  CloseWriteEnd();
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
      if (!WriteAll(ends[1], std::string_view(content).substr(at, 7))) break;
      if (at % 4096 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CloseWriteEnd();
  });
  const Lines lines = AllLines(ReadEndPath());
  writer.join();
  EXPECT_EQ(lines, expected);
}

TEST_F(LineReaderTest, NamedPipeIsReadAlsoWhenItsWriterComesLater) {
  const std::string path = dir / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&path] {
    // Waits until the reader has the pipe open, and a little longer, so that the reader finds it
    // without a writer; a writer cannot open a pipe without a reader without waiting.
    int fd = -1;
    for (int attempt = 0; attempt < 500 && fd < 0; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    WriteAll(fd, "first\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteAll(fd, "second\n");
    ::close(fd);
  });
  const Lines lines = AllLines(path);
  writer.join();
  EXPECT_EQ(lines, Lines({"first", "second"}));
}

}  // namespace
}  // namespace tarnwick
