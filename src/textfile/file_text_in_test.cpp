/*
 * Tests FileTextIn against files written into a fresh temporary directory. The cases cover line
 * endings, NUL bytes, the 1023-character cut, lines that span the 64 KiB read blocks, unreadable
 * paths, when the file is open, and both GetLines overloads.
 */
#include "textfile/file_text_in.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace tarnwick {
namespace {

using Lines = std::deque<std::string>;

class FileTextInTest : public testing::Test {
 protected:
  std::string Write(const std::string& content, const std::string& name = "file.txt") {
    return dir_.Write(name, content);
  }

  // The lines of a file holding exactly `content`; `read` gets the result of Read.
  Lines ReadLines(const std::string& content, bool* read = nullptr) {
    // Every call rewrites the same file.txt, so each case reads only its own content.
    FileTextIn reader(Write(content));
    const bool result = reader.Read();
    if (read != nullptr) *read = result;
    return reader.GetLines();
  }

  test::TempDir dir_;
};

TEST_F(FileTextInTest, StoresEachLineWithoutItsEnding) {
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
  };
  // Read must also return true for each case, since every one of them yields at least one line.
  for (const auto& c : cases) {
    bool read = false;
    EXPECT_EQ(ReadLines(c.content, &read), c.lines) << testing::PrintToString(c.content);
    EXPECT_TRUE(read) << testing::PrintToString(c.content);
  }
}

TEST_F(FileTextInTest, EmptyFileHasNoLines) {
  // This starts as true so that the check below proves Read set it to false when the file held no
  // line.
  bool read = true;
  EXPECT_EQ(ReadLines("", &read), Lines());
  EXPECT_FALSE(read);
}

TEST_F(FileTextInTest, LineFeedAndCarriageReturnLineFeedFilesGiveTheSameLines) {
  const Lines expected = {"#ifndef A", "", "#define A 1", "  ", "#endif"};
  EXPECT_EQ(ReadLines("#ifndef A\n\n#define A 1\n  \n#endif\n"), expected);
  EXPECT_EQ(ReadLines("#ifndef A\r\n\r\n#define A 1\r\n  \r\n#endif\r\n"), expected);
}

TEST_F(FileTextInTest, KeepsAtMost1023CharactersOfALineAndGoesOnWithTheNext) {
  const std::string a1022(1022, 'a');
  const std::string a1023(1023, 'a');
  const std::string a1024(1024, 'a');
  // a1022 with CR CR LF is 1024 characters before the line feed, so it is cut to 1023 and keeps
  // one CR; a1023 with CR LF loses its CR to the cut rather than to ending handling.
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
    // The line after each long one must come back whole, which shows that the rest of the long
    // line was skipped.
    EXPECT_EQ(ReadLines(c.line + "next\n"), Lines({c.kept, "next"})) << c.line.size();
  }
}

TEST_F(FileTextInTest, LongLastLineWithoutLineFeedIsCutToo) {
  EXPECT_EQ(ReadLines("x\n" + std::string(1023, 'a')), Lines({"x", std::string(1023, 'a')}));
  EXPECT_EQ(ReadLines("x\n" + std::string(3000, 'a')), Lines({"x", std::string(1023, 'a')}));
  // Without a line feed, the CR after 1023 characters is removed by the cut, not stripped as a
  // line ending.
  EXPECT_EQ(ReadLines("x\n" + std::string(1023, 'a') + "\r"), Lines({"x", std::string(1023, 'a')}));
}

// Many lines of every length up to past the limit, so that lines and their CR LF endings fall
// across the boundaries of the stream's internal buffer.
TEST_F(FileTextInTest, LinesAcrossStreamBufferBoundariesStayWhole) {
  std::string content;
  Lines expected;
  // Lengths cycle from 0 to 1099, so lines both under and over 1023 characters, every third one
  // ending in CR LF, fall at many offsets.
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string line(i % 1100, static_cast<char>('a' + i % 26));
    if (!line.empty()) line.back() = '#';
    content += line + (i % 3 == 0 ? "\r\n" : "\n");
    expected.push_back(line.substr(0, kMaxLineLength));
  }
  EXPECT_EQ(ReadLines(content), expected);
}

// The reader takes the file in blocks of 64 KiB: a long line, a CR LF ending and a short line each
// fall on a block boundary at every offset near it.
TEST_F(FileTextInTest, LinesAcrossReadBlockBoundariesStayWhole) {
  const std::size_t kBlock = std::size_t{64} * 1024;
  const std::string a1023(1023, 'a');
  std::vector<std::size_t> starts;
  // Starts from 64 KiB minus 1030 to minus 1020 put the boundary across the CR LF after the 1023
  // 'a's and across the short line; starts near 64 KiB put it at the first line feed.
  for (std::size_t start = kBlock - 1030; start <= kBlock - 1020; ++start) starts.push_back(start);
  for (std::size_t start = kBlock - 8; start <= kBlock + 2; ++start) starts.push_back(start);
  for (const std::size_t start : starts) {
    // The first line fills the file up to `start`, where the 1023 characters begin.
    const std::string content =
        std::string(start - 1, 'z') + "\n" + a1023 + "\r\n" + "ab\r\n" + "tail\r";
    // The first line holds start minus 1 'z's, always more than 1023, so it comes back cut to
    // 1023.
    EXPECT_EQ(ReadLines(content), Lines({std::string(1023, 'z'), a1023, "ab", "tail\r"})) << start;
  }
}

TEST_F(FileTextInTest, WhatCannotBeReadGivesNoLinesAndNoException) {
  std::filesystem::create_directory(dir_ / "sub");
  for (const std::string& path : {dir_ / "missing.h", dir_.path(), dir_ / "sub", std::string("")}) {
    FileTextIn reader(path);
    bool read = true;
    // The variable read starts as true, so each path must actively give false, with no lines
    // stored.
    EXPECT_NO_THROW(read = reader.Read()) << path;
    EXPECT_FALSE(read) << path;
    EXPECT_EQ(reader.GetLines(), Lines()) << path;
  }
}

std::size_t OpenFileCount() {
  // Counts the entries of /proc/self/fd, one for each open descriptor of this process, so this
  // check works only on Linux.
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST_F(FileTextInTest, FileIsOpenOnlyWhileReading) {
  const std::string path = dir_ / "later.txt";
  const std::size_t before = OpenFileCount();
  FileTextIn reader(path);
  // Created only after construction: constructing must not have looked for it.
  Write("written later\n", "later.txt");
  EXPECT_TRUE(reader.Read());
  // The count matching the one taken before construction shows that Read closed the file it
  // opened.
  EXPECT_EQ(OpenFileCount(), before);
  EXPECT_EQ(reader.GetLines(), Lines({"written later"}));
}

TEST_F(FileTextInTest, GetLinesGivesACopyOrHandsTheLinesOver) {
  FileTextIn reader(Write("a\nb\n"));
  ASSERT_TRUE(reader.Read());
  Lines copy = reader.GetLines();
  // Clearing the copy leaves the reader's lines untouched, so the lvalue GetLines returned a
  // separate deque.
  copy.clear();
  EXPECT_EQ(reader.GetLines(), Lines({"a", "b"}));
  // The rvalue overload moves the lines out, and the reader is not used after this.
  EXPECT_EQ(std::move(reader).GetLines(), Lines({"a", "b"}));
}

}  // namespace
}  // namespace tarnwick
