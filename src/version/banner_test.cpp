#include "version/banner.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "version/build_date.h"
#include "version/embedded_version_block.h"
#include "version/fake_version_source.h"
#include "version/version_strings.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

const char kFallback[] = "Tarnwick: Unknown version\n";

std::string Banner(const ModuleVersionSource& source) {
  std::ostringstream out;
  PrintBanner(out, source);
  return out.str();
}

std::string FakeBanner(const std::string& description = "Fake",
                       const std::string& version = "9.8.7.6",
                       const std::string& notice = "(C) Fakers") {
  return description + " Version " + version + " from " + kBuildDate + "\n" + notice + "\n";
}

BlockParts WithDescription(const std::string& description) {
  BlockParts parts;
  parts.strings["FileDescription"] = description;
  return parts;
}

TEST(VersionBannerTest, WithoutAnyModuleWritesOnlyTheFallbackLine) {
  FakeVersionSource source;
  source.AddModule("Other.exe", MakeBlock(BlockParts()));
  EXPECT_EQ(Banner(source), kFallback);
  EXPECT_EQ(source.askedNames,
            Names({"Tarnwick.exe", "Tarnwick_Debug.exe", "Tarnwick_Release.exe"}));
}

TEST(VersionBannerTest, ModulesWithoutValidInformationGiveTheFallbackLine) {
  BlockParts unsignedParts;
  unsignedParts.fixedPart = LittleEndianBytes(0, 4);
  BlockParts untranslated;
  untranslated.translation.reset();
  FakeVersionSource source;
  source.AddModule("Tarnwick.exe", MakeBlock(unsignedParts));
  source.AddModule("Tarnwick_Debug.exe", MakeBlock(untranslated));
  source.AddModule("Tarnwick_Release.exe", {});
  EXPECT_EQ(Banner(source), kFallback);
  EXPECT_EQ(source.askedNames.size(), 3u);
}

TEST(VersionBannerTest, EachAcceptedNameAloneGivesTheTwoLines) {
  const Names names = {"Tarnwick.exe", "Tarnwick_Debug.exe", "Tarnwick_Release.exe"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    FakeVersionSource source;
    source.AddModule(names[i], MakeBlock(BlockParts()));
    EXPECT_EQ(Banner(source), FakeBanner()) << names[i];
    EXPECT_EQ(source.askedNames, Names(names.begin(), names.begin() + i + 1)) << names[i];
  }
}

TEST(VersionBannerTest, FirstValidNameWinsAndLaterOnesAreNotTried) {
  BlockParts unsignedParts = WithDescription("Unsigned");
  unsignedParts.fixedPart = LittleEndianBytes(0, 4);
  FakeVersionSource source;
  source.AddModule("Tarnwick.exe", MakeBlock(unsignedParts));
  source.AddModule("Tarnwick_Debug.exe", MakeBlock(WithDescription("Debug")));
  source.AddModule("Tarnwick_Release.exe", MakeBlock(WithDescription("Release")));
  EXPECT_EQ(Banner(source), FakeBanner("Debug"));
  EXPECT_EQ(source.askedNames, Names({"Tarnwick.exe", "Tarnwick_Debug.exe"}));
}

TEST(VersionBannerTest, MissingValuesLeaveTheirPiecesEmpty) {
  const std::string date = kBuildDate;
  const struct {
    const char* missing;
    std::string banner;
  } cases[] = {
      {"FileDescription", " Version 9.8.7.6 from " + date + "\n(C) Fakers\n"},
      {"ProductVersion", "Fake Version  from " + date + "\n(C) Fakers\n"},
      {"LegalCopyright", "Fake Version 9.8.7.6 from " + date + "\n\n"},
  };
  for (const auto& c : cases) {
    BlockParts parts;
    parts.strings.erase(c.missing);
    FakeVersionSource source;
    source.AddModule("Tarnwick.exe", MakeBlock(parts));
    EXPECT_EQ(Banner(source), c.banner) << c.missing;
  }
}

TEST(VersionBannerTest, TranslationWithoutItsTableGivesTwoLinesOfEmptyPieces) {
  BlockParts parts;
  parts.table = "04070000";
  FakeVersionSource source;
  source.AddModule("Tarnwick.exe", MakeBlock(parts));
  EXPECT_EQ(Banner(source), " Version  from " + std::string(kBuildDate) + "\n\n");
}

TEST(VersionBannerTest, EmbeddedBlockShowsTheProjectsVersion) {
  FakeVersionSource source;
  source.AddModule("Tarnwick.exe",
                   std::vector<std::uint8_t>(kEmbeddedVersionBlock,
                                             kEmbeddedVersionBlock + kEmbeddedVersionBlockSize));
  EXPECT_EQ(Banner(source), FakeBanner(kFileDescription, kProductVersion, kLegalNotice));
}

TEST(VersionBuildDateTest, IsMonthNameBlankPaddedDayAndYear) {
  EXPECT_TRUE(
      std::regex_match(kBuildDate, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                              "( [1-9]|[12][0-9]|3[01]) [0-9]{4}")))
      << kBuildDate;
}

}  // namespace
}  // namespace tarnwick
