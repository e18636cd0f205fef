#include "textfile/line_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "all_lines.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

using test::Lines;

class LineReaderTest : public testing::Test {
 protected:
  // The lines of a file holding exactly `content`.
  Lines LinesOf(const std::string& content) {
    return test::AllLines(dir.Write("file.txt", content));
  }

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
      {"one\r\n\r\n \t \r\n\r\ntwo\r\n", {"one", "", " \t ", "", "two"}},
      {"last line has no feed\nend", {"last line has no feed", "end"}},
      {"last line has no feed\r\nend", {"last line has no feed", "end"}},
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

// A line is kept up to kMaxLineLength characters, whether a line feed ends it or it is the last.
TEST_F(LineReaderTest, KeepsAtMost1023CharactersOfALineAndGoesOnWithTheNext) {
  const std::string a1022(1022, 'a');
  const std::string a1023(1023, 'a');
  const std::string a1024(1024, 'a');
  const struct {
    std::string line;
    bool last;  // false: "next\n" follows in the file; true: the file's last line, after "x\n"
    std::string kept;
  } cases[] = {
      {a1022 + "\n", false, a1022},
      {a1022 + "\r\n", false, a1022},
      {a1022 + "\r\r\n", false, a1022 + "\r"},
      {a1023 + "\n", false, a1023},
      {a1023 + "\r\n", false, a1023},
      {a1023 + "\rx\r\n", false, a1023},
      {a1024 + "\n", false, a1023},
      {a1024 + "\r\n", false, a1023},
      {a1022 + "\rxyz\n", false, a1022 + "\r"},
      {std::string(5000, 'b') + "\n", false, std::string(1023, 'b')},
      {std::string(1022, 'c') + std::string(1, '\0') + "d\n", false, std::string(1022, 'c')},
      {std::string(1023, 'c') + std::string(1, '\0') + "d\n", false, std::string(1023, 'c')},
      {a1023, true, a1023},
      {std::string(3000, 'a'), true, a1023},
      {a1023 + "\r", true, a1023},
      {a1022 + "\r", true, a1022 + "\r"},
  };
  for (const auto& c : cases) {
    if (c.last) {
      EXPECT_EQ(LinesOf("x\n" + c.line), Lines({"x", c.kept})) << c.line.size();
    } else {
      EXPECT_EQ(LinesOf(c.line + "next\n"), Lines({c.kept, "next"})) << c.line.size();
    }
  }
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

// The reader takes the file in blocks of kReadBlockSize: a line of the longest length kept, its
// CR LF ending, a short line, the carriage return and the cut of a longer line, and a NUL each
// fall on a block boundary at every offset near it.
TEST_F(LineReaderTest, LinesAcrossReadBlockBoundariesStayWhole) {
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
    for (std::size_t start = kReadBlockSize - offset - 4; start <= kReadBlockSize - offset + 4;
         ++start) {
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

}  // namespace
}  // namespace tarnwick
