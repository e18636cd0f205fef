#include "version/banner.h"

#include <gtest/gtest.h>

#include <regex>
#include <string_view>

#include "version/build_date.h"

namespace tarnwick {
namespace {

TEST(IsBuildFileNameTest, AcceptsTheThreeBuildNamesInAnyLetterCaseAndNothingElse) {
  const struct {
    std::string_view fileName;
    bool accepted;
  } cases[] = {
      {"Tarnwick", true},
      {"tarnwick", true},
      {"TARNWICK", true},
      {"Tarnwick_Debug", true},
      {"tARNWICK_dEBUG", true},
      {"Tarnwick_Release", true},
      {"TARNWICK_RELEASE", true},
      {"", false},
      {"Tarnwick.exe", false},
      {"Tarnwick_Test", false},
      {"Tarnwick_", false},
      {"Tarnwic", false},
      {"xTarnwick", false},
      {"Tarnwickx", false},
      {"Tarnwick ", false},
      {"Tarnwick-Debug", false},
      {"Tarnwick_DebugRelease", false},
      // Only letters fold: DEL differs from the underscore by the bit that tells a letter's case.
      {"Tarnwick\x7F"
       "Debug",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBuildFileName(c.fileName), c.accepted) << c.fileName;
  }
}

TEST(VersionBuildDateTest, IsMonthNameBlankPaddedDayAndYear) {
  EXPECT_TRUE(
      std::regex_match(kBuildDate, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                              "( [1-9]|[12][0-9]|3[01]) [0-9]{4}")))
      << kBuildDate;
}

}  // namespace
}  // namespace tarnwick
