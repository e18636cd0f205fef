/*
 * Tests the part-number reader in two ways. ReadPartNumber is run on real headers written to a
 * temporary directory: accepted forms, refused forms, inputs that cannot be read, and the
 * line-length limit. MatchPartNumberLine is called directly and compared with
 * test::ReferencePartNumber, first on chosen lines and then on random ones.
 */
#include "textfile/part_number_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "part_number_reference.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// gtest builds a fresh fixture for each TEST_F, so each test writes its headers into a temporary
// directory of its own.
class ReadPartNumberTest : public testing::Test {
 protected:
  // The part number found in a header that holds exactly `content`.
  std::string PartNumberIn(const std::string& content) {
    return ReadPartNumber(dir.Write("config.h", content)).digits;
  }

  test::TempDir dir;
};

// The last three cases show that a definition inside an include guard is found, that the first of
// two definitions wins, and that a last line without a line feed is still read.
TEST_F(ReadPartNumberTest, AcceptsTheDefinitionWithAnyHashSignsQuotesAndWhiteSpace) {
  const struct {
    const char* content;
    const char* number;
  } cases[] = {
      {"#define _CFGID_TTNR 0815\n", "0815"},
      {"   #define _CFGID_TTNR 1\n", "1"},
      {"#   define _CFGID_TTNR 2\n", "2"},
      {"#define\t_CFGID_TTNR\t\t3\n", "3"},
      {"#define _CFGID_TTNR 4 \t \v\f\n", "4"},
      {"#define _CFGID_TTNR 5\r\n", "5"},
      {"#define _CFGID_TTNR 6 \r\r\n", "6"},
      {"#define _CFGID_TTNR 7\r", "7"},
      {"#define _CFGID_TTNR \"1234\"\n", "1234"},
      {"#define _CFGID_TTNR 12#34\n", "1234"},
      {"#define _CFG#ID_\"TTNR 8\n", "8"},
      {"#define \"_CFGID_TTNR\" \"0042\"  \n", "0042"},
      {"##de#fine## _CFGID_TTNR #9#\n", "9"},
      {"define _CFGID_TTNR 42\n", "42"},
      {"#define _CFGID_TTNR 123456789012345678901234567890\n", "123456789012345678901234567890"},
      {"#ifndef _CFGID_TTNR\n#define _CFGID_TTNR 10\n#endif\n", "10"},
      {"#define _CFGID_TTNR 1\n#define _CFGID_TTNR 2\n", "1"},
      {"/* header */\n\n#define OTHER 5\n#define _CFGID_TTNR 11", "11"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartNumberIn(c.content), c.number) << testing::PrintToString(c.content);
  }
}

// Each line adds something after the digits, uses a different word, or lacks or splits white
// space, so each must give an empty part number.
TEST_F(ReadPartNumberTest, RefusesLinesThatAreNotExactlyTheDefinition) {
  const char* const refused[] = {
      "#define _CFGID_TTNR 42 // number\n",
      "#define _CFGID_TTNR 42 /* number */\n",
      "#define _CFGID_TTNR 0x2A\n",
      "#define _CFGID_TTNR 42UL\n",
      "#define _CFGID_TTNR (42)\n",
      "#define _CFGID_TTNR -42\n",
      "#define _CFGID_TTNR_X 42\n",
      "#define X_CFGID_TTNR 42\n",
      "#define _cfgid_ttnr 42\n",
      "#DEFINE _CFGID_TTNR 42\n",
      "#undef _CFGID_TTNR 42\n",
      "#define_CFGID_TTNR 1\n",
      "#define _CFGID_TTNR1\n",
      "#define _CFGID_TTNR 4 2\n",
      "#define _CFGID_TTNR\n",
      "#define _CFGID_TTNR \n",
      "#define OTHER _CFGID_TTNR 42\n",
      "const int x = 1; #define _CFGID_TTNR 42\n",
      "_CFGID_TTNR 42\n",
  };
  for (const char* content : refused) EXPECT_EQ(PartNumberIn(content), "") << content;
}

TEST_F(ReadPartNumberTest, NothingToReadGivesEmptyText) {
  // A missing file, a directory and an empty name all read as nothing, and so does a header that
  // has no definition.
  EXPECT_EQ(ReadPartNumber(dir / "missing.h").digits, "");
  EXPECT_EQ(ReadPartNumber(dir.path()).digits, "");
  EXPECT_EQ(ReadPartNumber("").digits, "");
  EXPECT_EQ(PartNumberIn(""), "");
  EXPECT_EQ(PartNumberIn("#ifndef CONFIG_H\n#define CONFIG_H\n#endif\n"), "");
}

TEST_F(ReadPartNumberTest, LinesBeyondTheLineLimitAreSeenOnlyUpToIt) {
  const std::string definition = "#define _CFGID_TTNR 123";
  // After a long line, reading goes on with the next one.
  EXPECT_EQ(PartNumberIn(std::string(5000, 'x') + "\n" + definition + "\n"), "123");
  // A definition that fills the line to its last kept character is found; this also runs the
  // matcher over the longest line it can be given.
  const std::string padding(1023 - definition.size(), ' ');
  // The definition is 23 characters long, so the padding is 1023 - 23 = 1000 spaces and the whole
  // line is 1023 characters, ending in '3'.
  EXPECT_EQ(PartNumberIn(padding + definition + "\n"), "123");
  // The directive and name with their spaces take 20 characters, and 20 + 1003 digits also make
  // 1023.
  EXPECT_EQ(PartNumberIn("#define _CFGID_TTNR " + std::string(1003, '7') + "\n"),
            std::string(1003, '7'));
  // Past the limit the line's text is gone, even when the definition would match it.
  EXPECT_EQ(PartNumberIn(padding + " " + definition + "\n"), "12");
  // The definition begins after the 1023rd character, so none of it is kept, and the rest of the
  // line is not read as a line of its own.
  EXPECT_EQ(PartNumberIn(std::string(1023, ' ') + definition + "\n"), "");
}

void ExpectSameAsReference(const std::string& line) {
  // The starting value is one that no match could give, so it shows whether a refused line leaves
  // `digits` alone.
  std::string digits = "unchanged";
  const bool matched = MatchPartNumberLine(line, digits);
  const std::optional<std::string> expected = test::ReferencePartNumber(line);
  EXPECT_EQ(matched, expected.has_value()) << testing::PrintToString(line);
  EXPECT_EQ(digits, expected.value_or("unchanged")) << testing::PrintToString(line);
}

// The lines test each rule: every listed white-space character, ignored characters inside words
// and digits, bytes of 0x80 and above that must count as neither space nor digit, suffixes and
// signs, near-miss words, and lines cut short down to the empty one.
TEST(MatchPartNumberLineTest, AgreesWithTheReferenceOnHandPickedLines) {
  const char* const lines[] = {
      "define _CFGID_TTNR 1",
      "#define _CFGID_TTNR 0815",
      " \t\n\v\f\rdefine \t\n\v\f\r_CFGID_TTNR \t\n\v\f\r42 \t\n\v\f\r",
      "#de\"fi#ne _CF\"GID_#TTNR 1#2\"3",
      "#\"#\"define#\" #_CFGID_TTNR#\" #4\"#",
      "define _CFGID_TTNR #",
      "define _CFGID_TTNR \"\"",
      "define#_CFGID_TTNR 1",
      "define _CFGID_TTNR#1",
      "define _CFGID_TTNR 1#a",
      "define _CFGID_TTNR 1 a",
      "define _CFGID_TTNR 1\xa0",
      "define _CFGID_TTNR 1\x85",
      "\240define _CFGID_TTNR 1",
      "define\xa0_CFGID_TTNR 1",
      "define _CFGID_TTNR \xb9",
      "define _CFGID_TTNR 12UL",
      "define _CFGID_TTNR 12u",
      "define _CFGID_TTNR 0x12",
      "define _CFGID_TTNR +1",
      "define _CFGID_TTNR 1.0",
      "definedefine _CFGID_TTNR 1",
      "define define _CFGID_TTNR 1",
      "ddefine _CFGID_TTNR 1",
      "defne _CFGID_TTNR 1",
      "Define _CFGID_TTNR 1",
      "define _CFGID_TTNRR 1",
      "define __CFGID_TTNR 1",
      "define _CFGID_TTN 1",
      "define _CFGID_TTN R 1",
      "define _CFGID_TTNr 1",
      "define _CFGID_TTNR _CFGID_TTNR 1",
      "define _CFGID_TTNR",
      "define _CFGID_TTNR ",
      "define",
      "define ",
      "_CFGID_TTNR 1",
      "",
      " ",
      "#",
      "\"",
      "d",
  };
  for (const char* line : lines) ExpectSameAsReference(line);
}

// Lines built from the pieces of the definition, its near misses and stray characters, and the
// definition itself with a few characters inserted, changed, doubled or dropped.
TEST(MatchPartNumberLineTest, AgreesWithTheReferenceOnRandomLines) {
  // Whole words, their near misses, single white-space and ignored characters, and stray bytes, so
  // that the lines built from them often come close to the definition.
  const std::vector<std::string> pieces = {
      " ",           "\t",
      "\n",          "\v",
      "\f",          "\r",
      "#",           "\"",
      "define",      "_CFGID_TTNR",
      "0",           "42",
      "0815",        "7",
      "UL",          "x",
      "definee",     "dfine",
      "defin",       "Define",
      "_CFGID_TTN",  "_CFGID_TTNRR",
      "_CFGID_TTMR", "CFGID_TTNR",
      "\x80",        "\xa0",
      "\xe4",        "\xff",
      "//",          "(",
  };
  const std::string definition = " #define _CFGID_TTNR \"0815\" ";
  const std::string inserted = " \t\n\v\f\r#\"019adefxR_\x80\xa0\xff";
  // The fixed seed gives every run the same lines, so any failure can be repeated.
  std::mt19937 random(20240611);
  const auto pick = [&random](std::size_t count) {
    // Returns an index from 0 to count - 1, so count must be at least one.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };

  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t count = pick(9);
    for (std::size_t piece = 0; piece < count; ++piece) line += pieces[pick(pieces.size())];
    ExpectSameAsReference(line);
  }
  int matches = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line = definition;
    const std::size_t edits = 1 + pick(3);
    for (std::size_t edit = 0; edit < edits; ++edit) {
      const std::size_t at = pick(line.size());
      switch (pick(4)) {
        case 0:
          line.insert(at, 1, inserted[pick(inserted.size())]);
          break;
        case 1:
          line[at] = inserted[pick(inserted.size())];
          break;
        case 2:
          line.insert(at, 1, line[at]);
          break;
        default:
          line.erase(at, 1);
          break;
      }
      // An empty line ends the editing, because pick(line.size()) would then be given a count of
      // zero.
      if (line.empty()) break;
    }
    ExpectSameAsReference(line);
    // Counted so that the final check can tell whether enough of the edited lines still match.
    if (test::ReferencePartNumber(line)) ++matches;
  }
  // Enough of the edited definitions still match for both outcomes to be compared often.
  EXPECT_GT(matches, 2000);
}

}  // namespace
}  // namespace tarnwick
