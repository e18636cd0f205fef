#include "version/banner.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "version/build_date.h"

namespace tarnwick {
namespace {

// What PrintBannerLines prints.
std::string PrintedBannerLines(const std::optional<VersionTexts>& texts) {
  std::ostringstream printed;
  PrintBannerLines(texts, printed);
  return printed.str();
}

TEST(PrintBannerLinesTest, WritesTheTwoLinesOrTheFallback) {
  const std::string date = kBuildDate;
  EXPECT_EQ(PrintedBannerLines(VersionTexts{"Tarnwick", "1.5.0.0", "Notice"}),
            "Tarnwick Version 1.5.0.0 from " + date + "\nNotice\n");
  // Missing values leave their places empty; both lines are still written.
  EXPECT_EQ(PrintedBannerLines(VersionTexts{}), " Version  from " + date + "\n\n");
  EXPECT_EQ(PrintedBannerLines(std::nullopt), "Tarnwick: Unknown version\n");
}

}  // namespace
}  // namespace tarnwick
