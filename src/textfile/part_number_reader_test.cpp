#include "textfile/part_number_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace tarnwick {
namespace {

class ReadPartNumberTest : public testing::Test {
 protected:
  // The part number found in a header that holds exactly `content`.
  std::string PartNumberIn(const std::string& content) {
    return ReadPartNumber(dir_.Write("config.h", content));
  }

  test::TempDir dir_;
};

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
  EXPECT_EQ(ReadPartNumber(dir_ / "missing.h"), "");
  EXPECT_EQ(ReadPartNumber(dir_.path()), "");
  EXPECT_EQ(ReadPartNumber(""), "");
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
  EXPECT_EQ(PartNumberIn(padding + definition + "\n"), "123");
  EXPECT_EQ(PartNumberIn("#define _CFGID_TTNR " + std::string(1003, '7') + "\n"),
            std::string(1003, '7'));
  // Past the limit the line's text is gone, even when the definition would match it.
  EXPECT_EQ(PartNumberIn(padding + " " + definition + "\n"), "12");
  EXPECT_EQ(PartNumberIn(std::string(1023, ' ') + definition + "\n"), "");
}

}  // namespace
}  // namespace tarnwick
