/*
 * Tests VersionInfo and StringValuePath against blocks made by MakeBlock and served by
 * FakeVersionSource. The cases cover the choice of the first translation, each way loading can
 * fail, and the cutting of texts at their first NUL. They also check that the test binary is not
 * the program's module.
 */
#include "version/version_info.h"

#include <gtest/gtest.h>

#include <functional>

#include "version/fake_version_source.h"

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Registers the block under "Tarnwick.exe" and reads it back through the fake, so each test varies
// only the block's parts.
VersionInfo Load(const BlockParts& parts) {
  FakeVersionSource source;
  source.AddModule("Tarnwick.exe", MakeBlock(parts));
  return VersionInfo("Tarnwick.exe", source);
}

TEST(VersionStringValuePathTest, NamesTheTableInEightLowerCaseHexDigits) {
  const struct {
    std::uint16_t language;
    std::uint16_t codePage;
    const char* key;
    const char* path;
  } cases[] = {
      {0x0409, 0x04B0, "ProductVersion", "\\StringFileInfo\\040904b0\\ProductVersion"},
      {0x0001, 0x000A, "LegalCopyright", "\\StringFileInfo\\0001000a\\LegalCopyright"},
      {0xABCD, 0xEF00, "K", "\\StringFileInfo\\abcdef00\\K"},
      {0x0000, 0x0000, "", "\\StringFileInfo\\00000000\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringValuePath(c.language, c.codePage, c.key), c.path);
  }
}

TEST(VersionInfoTest, TakesTheFirstTranslationAndReadsItsTable) {
  BlockParts parts;
  // Two translations are listed, and the strings are stored only under the first one's table, so
  // reading through the second translation would find nothing.
  parts.translation = Bytes{0x07, 0x04, 0xE4, 0x04, 0x09, 0x04, 0xB0, 0x04};
  parts.table = "040704e4";
  const VersionInfo info = Load(parts);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.language, 0x0407);
  EXPECT_EQ(info.codePage, 0x04E4);
  EXPECT_EQ(info.QueryValue("ProductVersion"), "9.8.7.6");
  // data must hold the whole block exactly as served.
  EXPECT_EQ(info.data, MakeBlock(parts));
}

TEST(VersionInfoTest, EachMissingStepLeavesItInvalidAndAnswersNothing) {
  // Each case spoils one piece of an otherwise complete block, whose string table stays in
  // place: nothing may be read from it.
  const struct {
    const char* name;
    // Every spoiled piece must leave the object invalid even though the string table stays intact.
    // The three-byte parts show that lengths are checked before anything is read.
    std::function<void(BlockParts&)> spoil;
  } cases[] = {
      {"no fixed part", [](BlockParts& p) { p.fixedPart.reset(); }},
      {"fixed part too short",
       [](BlockParts& p) {
         p.fixedPart = Bytes{0xBD, 0x04, 0xEF};
       }},
      {"signature off by one",
       [](BlockParts& p) { p.fixedPart = LittleEndianBytes(0xFEEF04BC, 4); }},
      {"signature in the wrong byte order",
       [](BlockParts& p) { p.fixedPart = LittleEndianBytes(0xBD04EFFE, 4); }},
      {"no translation", [](BlockParts& p) { p.translation.reset(); }},
      {"empty translation", [](BlockParts& p) { p.translation = Bytes(); }},
      {"translation of three bytes",
       [](BlockParts& p) {
         p.translation = Bytes{0x09, 0x04, 0xB0};
       }},
  };
  for (const auto& c : cases) {
    BlockParts parts;
    c.spoil(parts);
    const VersionInfo info = Load(parts);
    EXPECT_FALSE(info.valid) << c.name;
    EXPECT_EQ(info.QueryValue("ProductVersion"), "") << c.name;
  }
}

TEST(VersionInfoTest, WithoutModuleOrBlockNothingIsRead) {
  FakeVersionSource source;
  // Registered with an empty block, the module is found but nothing is read; "Other.exe" is not
  // registered, so its path is empty.
  source.AddModule("Tarnwick.exe", Bytes());
  for (const char* name : {"Tarnwick.exe", "Other.exe"}) {
    const VersionInfo info(name, source);
    EXPECT_FALSE(info.valid) << name;
    EXPECT_TRUE(info.data.empty()) << name;
  }
}

TEST(VersionInfoTest, QueryValueGivesTheTextUpToItsFirstNul) {
  FakeVersionSource source;
  Bytes block = MakeBlock(BlockParts());
  // These records follow the defaults. "Elsewhere" lies under another code page, so a lookup
  // through the first translation misses it.
  AppendRecord(block, "\\StringFileInfo\\040904b0\\Cut", {'1', '.', '5', 0, 'x', 0});
  AppendRecord(block, "\\StringFileInfo\\040904b0\\Unended", {'a', 'b'});
  AppendRecord(block, "\\StringFileInfo\\040904b0\\Empty", {});
  AppendRecord(block, "\\StringFileInfo\\040904b0\\Nul", {0});
  AppendRecord(block, "\\StringFileInfo\\04090000\\Elsewhere", {'x', 0});
  source.AddModule("Tarnwick.exe", block);
  const VersionInfo info("Tarnwick.exe", source);
  ASSERT_TRUE(info.valid);

  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"FileDescription", "Fake"},
      {"Cut", "1.5"},
      {"Unended", "ab"},
      {"Empty", ""},
      {"Nul", ""},
      {"Missing", ""},
      {"Elsewhere", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(info.QueryValue(c.key), c.text) << c.key;
  }
}

// The real source sees a binary not named Tarnwick, so no module is found and no block is read.
TEST(VersionInfoTest, TestExecutableIsNoModuleOfTheProgram) {
  const VersionInfo info("Tarnwick.exe");
  EXPECT_FALSE(info.valid);
  EXPECT_TRUE(info.data.empty());
}

}  // namespace
}  // namespace tarnwick
