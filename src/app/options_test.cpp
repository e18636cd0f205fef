#include "app/options.h"

#include <gtest/gtest.h>

#include <boost/program_options/value_semantic.hpp>

#include <cstddef>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "usage_text.h"

namespace tarnwick {
namespace {

constexpr std::size_t kOneRun = std::numeric_limits<std::size_t>::max();

std::optional<Options> Parse(const std::vector<std::string>& tokens, std::size_t tokensPerRun) {
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), tokensPerRun);
}

// What a parse produced: rejected, or every option that holds something, in a comparable form.
std::string Outcome(const std::vector<std::string>& tokens, std::size_t tokensPerRun = kOneRun) {
  const std::optional<Options> options = Parse(tokens, tokensPerRun);
  if (!options) return "rejected";
  std::string outcome = "accepted";
  if (options->help) outcome += " help";
  const std::pair<const char*, const std::string*> texts[] = {
      {"hbn", &options->softwareLabel},  {"hfn", &options->hexFileName},
      {"hpn", &options->hexFilePath},    {"swnr", &options->headerFileName},
      {"out", &options->outputFileName},
  };
  for (const auto& [name, text] : texts) {
    if (!text->empty()) outcome += std::string(" ") + name + "=" + *text;
  }
  for (const std::string& description : options->checksumDescriptions) {
    outcome += " csd=" + description;
  }
  return outcome;
}

// Cutting the command line into runs must never change what the parser makes of it.
void ExpectSameInRuns(const std::vector<std::string>& tokens) {
  const std::string whole = Outcome(tokens);
  for (std::size_t tokensPerRun : {0, 1, 2, 3, 5, 16, 64}) {
    EXPECT_EQ(Outcome(tokens, tokensPerRun), whole) << "runs of " << tokensPerRun;
  }
}

TEST(ParseCommandLineTest, ReadsTheExampleCall) {
  const std::vector<std::string> tokens = {
      "--hbn",  "APP_V2",
      "--hfn",  "app_v2.hex",
      "--hpn",  "app_v2.hex",
      "--swnr", "app_v2_cfg.h",
      "--csd",  "crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES",
      "--csd",  "cb16 at 0x00000100 value 0x0000BEEF endian BIG resolved YES",
      "--out",  "report.html"};
  EXPECT_EQ(Outcome(tokens),
            "accepted hbn=APP_V2 hfn=app_v2.hex hpn=app_v2.hex swnr=app_v2_cfg.h out=report.html"
            " csd=crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES"
            " csd=cb16 at 0x00000100 value 0x0000BEEF endian BIG resolved YES");
  ExpectSameInRuns(tokens);
}

TEST(ParseCommandLineTest, ReadsTheArgumentVector) {
  const char* const argv[] = {"Tarnwick", "--sw", "cfg.h", "word", "--csd=a b"};
  const std::optional<Options> options = ParseCommandLine(5, argv);
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->help);
  EXPECT_EQ(options->headerFileName, "cfg.h");
  EXPECT_EQ(options->checksumDescriptions, std::vector<std::string>{"a b"});
  EXPECT_EQ(options->softwareLabel, "");
  EXPECT_EQ(options->outputFileName, "");

  const char* const nothing[] = {"Tarnwick"};
  EXPECT_TRUE(ParseCommandLine(1, nothing));
  EXPECT_TRUE(ParseCommandLine(0, nothing));
}

// What the library's default style makes of each shape of token, with every option taking one
// value. The runs rely on exactly these rules, so they are pinned down here.
TEST(ParseCommandLineTest, EachShapeOfTokenIsReadAsTheLibraryReadsIt) {
  struct Case {
    std::vector<std::string> tokens;
    const char* outcome;
  };
  const Case cases[] = {
      // Both value forms, and unambiguous prefixes of a name.
      {{"--csd", "a", "--csd=b"}, "accepted csd=a csd=b"},
      {{"--cs=v", "--cs", "w", "--sw", "h"}, "accepted swnr=h csd=v csd=w"},
      {{"--he=1"}, "accepted help"},
      {{"--help", ""}, "accepted help"},
      {{"--h", "x"}, "rejected"},
      {{"--h=x"}, "rejected"},
      // An option without '=' takes the next token as its value, whatever it looks like.
      {{"--out", "--csd"}, "accepted out=--csd"},
      {{"--hbn", "--", "--csd", "x"}, "accepted hbn=-- csd=x"},
      {{"--hbn", "-x", "--csd", "-"}, "accepted hbn=-x csd=-"},
      {{"--hbn", "--h=1"}, "accepted hbn=--h=1"},
      {{"--hbn", "--csd="}, "rejected"},
      // Missing values, empty values after '=', names that are not options.
      {{"--help"}, "rejected"},
      {{"--hbn=a", "--csd"}, "rejected"},
      {{"--csd="}, "rejected"},
      {{"--="}, "rejected"},
      {{"--=x", "--hbn=a"}, "accepted hbn=a"},
      {{"--unknown", "x"}, "rejected"},
      {{"-x", "1"}, "rejected"},
      {{"-x1"}, "rejected"},
      // Words that no option takes are ignored, after "--" whatever they look like.
      {{"-", "", "word", "--hbn", "a"}, "accepted hbn=a"},
      {{"--csd", "1", "--", "--csd", "2", "--help"}, "accepted csd=1"},
      {{"--", "--"}, "accepted"},
      // A one-value option at most once; descriptions any number of times.
      {{"--hbn", "a", "--hbn", "b"}, "rejected"},
      {{"--hbn=a", "--hb=a"}, "rejected"},
      {{"--help=1", "--help=1"}, "rejected"},
      {{"--csd=a", "--csd=a"}, "accepted csd=a csd=a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(c.tokens), c.outcome) << ::testing::PrintToString(c.tokens);
    ExpectSameInRuns(c.tokens);
  }
}

TEST(ParseCommandLineTest, RunsChangeNothingOnTrickyCommandLines) {
  const std::vector<std::string> filler = {"--csd=1", "--csd", "2", "w", "--csd=3",
                                           "-",       "--csd", "4", "",  "--csd=5"};
  const std::vector<std::vector<std::string>> tails = {
      {"--hbn", "--", "--csd", "x"},
      {"--", "--csd", "x", "--hbn"},
      {"--out", "--csd", "x"},
      {"--csd", "--csd", "--csd", "a"},
      {"--hbn", "a", "--hbn", "b"},
      {"--hbn"},
      {"--=x", "--csd=", "y"},
      {"--=", "z"},
      {"-x", "1"},
      {"--help=1", "--cs", "v"},
  };
  // The same tails after fillers of every length put every token on either side of a cut.
  for (const auto& tail : tails) {
    for (std::ptrdiff_t length = 0; length <= static_cast<std::ptrdiff_t>(filler.size());
         ++length) {
      std::vector<std::string> tokens(filler.begin(), filler.begin() + length);
      tokens.insert(tokens.end(), tail.begin(), tail.end());
      tokens.insert(tokens.end(), filler.begin(), filler.end());
      ExpectSameInRuns(tokens);
    }
  }
}

TEST(ParseCommandLineTest, RunsChangeNothingOnRandomCommandLines) {
  const std::vector<std::string> alphabet = {
      "--csd", "--hbn",   "--csd=v",  "word", "--",     "-",    "",    "--h",    "--out", "-x",
      "--sw",  "--hfn=f", "--help=1", "--cs", "--cs=v", "--=x", "--=", "--csd=", "--help"};
  std::mt19937 random(20260101);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 24);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> tokens(length(random));
    for (std::string& token : tokens) token = alphabet[pick(random)];
    ExpectSameInRuns(tokens);
  }
}

TEST(ParseCommandLineTest, KeepsEveryDescriptionOfALongCommandLineInEitherForm) {
  std::vector<std::string> tokens;
  std::vector<std::string> descriptions;
  for (int i = 0; i < 1000; ++i) {
    descriptions.push_back("cb16 at " + std::to_string(i) + " value 1 endian BIG resolved NO");
    if (i % 2 == 0) {
      tokens.push_back("--csd");
      tokens.push_back(descriptions.back());
    } else {
      tokens.push_back("--csd=" + descriptions.back());
    }
    if (i % 7 == 0) tokens.push_back("word");
  }
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  const std::optional<Options> options =
      ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  ASSERT_TRUE(options);
  EXPECT_EQ(options->checksumDescriptions, descriptions);
  ExpectSameInRuns(tokens);
}

// The parse cuts the command line into runs where it knows the parser's steps end: an option and
// the one token after it. An option that takes no value, an optional value or several tokens,
// or one with a short name, would make a cut fall inside a step; this test fails first.
TEST(OptionTableTest, EveryOptionIsALongNameFollowedByExactlyOneToken) {
  const auto table = OptionTable();
  ASSERT_FALSE(table.options().empty());
  for (const auto& option : table.options()) {
    const std::string name = option->long_name();
    EXPECT_EQ(option->format_name(), "--" + name) << "a short name";
    EXPECT_EQ(option->semantic()->min_tokens(), 1U) << name;
    EXPECT_EQ(option->semantic()->max_tokens(), 1U) << name;
  }
}

TEST(PrintUsageTest, WritesTheUsageText) {
  std::ostringstream console;
  PrintUsage(console);
  EXPECT_EQ(console.str(), test::kUsage);
}

}  // namespace
}  // namespace tarnwick
