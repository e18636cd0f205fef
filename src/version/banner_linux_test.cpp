/*
 * Checks IsBuildFileName against the three build names in mixed letter case. It also checks near
 * misses: an extension, a missing or extra character, another separator, and DEL in place of the
 * underscore, none of which may match.
 */
#include "version/banner_linux.h"

#include <gtest/gtest.h>

#include <string_view>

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

}  // namespace
}  // namespace tarnwick
