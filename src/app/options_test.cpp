#include "app/options.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

namespace po = boost::program_options;

constexpr std::size_t kOneRun = std::numeric_limits<std::size_t>::max();

// What a parse produced: rejected, or every option's values in a comparable form.
std::string Outcome(const std::vector<std::string>& tokens, std::size_t tokensPerRun) {
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  po::variables_map options;
  if (!ParseCommandLine(static_cast<int>(argv.size()), argv.data(), tokensPerRun, options)) {
    return "rejected";
  }
  std::string outcome = "accepted";
  for (const char* name : {"help", "hbn", "hfn", "hpn", "swnr", "out"}) {
    if (options.count(name) != 0)
      outcome += std::string(" ") + name + "=" + options[name].as<std::string>();
  }
  if (options.count("csd") != 0) {
    for (const std::string& value : options["csd"].as<std::vector<std::string>>()) {
      outcome += " csd=" + value;
    }
  }
  return outcome;
}

void ExpectSameInRuns(const std::vector<std::string>& tokens) {
  const std::string whole = Outcome(tokens, kOneRun);
  for (std::size_t tokensPerRun : {1, 2, 3, 5, 64}) {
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
      "--csd",  "cb16 at 0x00000100 value 0x0000BEEF endian BIG resolved YES"};
  EXPECT_EQ(Outcome(tokens, 1),
            "accepted hbn=APP_V2 hfn=app_v2.hex hpn=app_v2.hex swnr=app_v2_cfg.h"
            " csd=crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES"
            " csd=cb16 at 0x00000100 value 0x0000BEEF endian BIG resolved YES");
  ExpectSameInRuns(tokens);
}

TEST(ParseCommandLineTest, ReadsTheArgumentVector) {
  const char* const argv[] = {"Tarnwick", "--sw", "cfg.h", "word", "--csd=a b"};
  po::variables_map options;
  ASSERT_TRUE(ParseCommandLine(5, argv, options));
  EXPECT_EQ(options["swnr"].as<std::string>(), "cfg.h");
  EXPECT_EQ(options["csd"].as<std::vector<std::string>>(), std::vector<std::string>{"a b"});
}

TEST(ParseCommandLineTest, RunsChangeNothingOnTrickyCommandLines) {
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"--hbn=A", "--csd", "x", "word", "--csd=y", "--out", "o"},
      {"--hbn", "--csd", "x"},
      {"--csd", "--csd", "--csd", "a"},
      {"--h", "x"},
      {"--help"},
      {"--hbn", "a", "--hbn", "b"},
      {"--", "--csd", "x"},
      {"--hbn", "--", "--csd", "x"},
      {"a", "--csd", "1", "b", "--", "c", "--csd", "2"},
      {"-x", "1"},
      {"-", "--csd", "1"},
      {"", "--csd", ""},
      {"--csd=", "x"},
      {"--unknown", "x"},
  };
  for (const auto& tokens : commandLines) ExpectSameInRuns(tokens);
}

TEST(ParseCommandLineTest, RunsChangeNothingOnRandomCommandLines) {
  const std::vector<std::string> alphabet = {"--csd", "--hbn",   "--csd=v",  "word",  "--",
                                             "-",     "",        "--h",      "--out", "-x",
                                             "--sw",  "--hfn=f", "--help=1", "--cs"};
  std::mt19937 random(20260101);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 12);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> tokens(length(random));
    for (std::string& token : tokens) token = alphabet[pick(random)];
    ExpectSameInRuns(tokens);
  }
}

TEST(ParseCommandLineTest, KeepsEveryDescriptionOfALongCommandLine) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 1000; ++i) {
    tokens.push_back("--csd");
    tokens.push_back("cb16 at " + std::to_string(i) + " value 1 endian BIG resolved NO");
    if (i % 7 == 0) tokens.push_back("word");
  }
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  po::variables_map options;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
  const auto& descriptions = options["csd"].as<std::vector<std::string>>();
  ASSERT_EQ(descriptions.size(), 1000u);
  EXPECT_EQ(descriptions[999], "cb16 at 999 value 1 endian BIG resolved NO");
  ExpectSameInRuns(tokens);
}

}  // namespace
}  // namespace tarnwick
