/*
 * Tests the path builder and the version reader declared for the banner. Path formatting is
 * checked against fixed cases. Reading is checked against the running test program, which must
 * carry the project's own texts under every key asked for.
 */
#include "version/banner_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "version/version_strings.h"

namespace tarnwick {
namespace {

TEST(StringValuePathTest, NamesTheTranslationInEightLowerCaseDigits) {
  const struct {
    std::uint16_t language;
    std::uint16_t codePage;
    std::string_view key;
    std::string_view path;
  } cases[] = {
      {0x0409, 0x04B0, "ProductVersion", "\\StringFileInfo\\040904b0\\ProductVersion"},
      {0x0000, 0x0000, "", "\\StringFileInfo\\00000000\\"},
      {0xABCD, 0x00EF, "LegalCopyright", "\\StringFileInfo\\abcd00ef\\LegalCopyright"},
      {0xFFFF, 0xFFFF, "K", "\\StringFileInfo\\ffffffff\\K"},
  };
  // Each failure is labelled with its key; the empty-key case shows that the path still ends with
  // the separator before the key.
  for (const auto& c : cases) {
    EXPECT_EQ(StringValuePath(c.language, c.codePage, c.key), c.path) << c.key;
  }
}

// The test program carries the same version information as Tarnwick.exe.
TEST(VersionInfoTest, ReadsTheVersionInformationOfTheRunningProgram) {
  // Both spellings must load the same block, because the module name is matched without regard to
  // letter case.
  for (const char* ownName : {"version_test.exe", "VERSION_TEST.EXE"}) {
    VersionInfo info(ownName);
    ASSERT_TRUE(info.IsValid()) << ownName;
    EXPECT_EQ(info.QueryValue("FileDescription"), kFileDescription);
    EXPECT_EQ(info.QueryValue("ProductVersion"), kProductVersion);
    EXPECT_EQ(info.QueryValue("LegalCopyright"), kLegalNotice);
    EXPECT_EQ(info.QueryValue("NoSuchKey"), "");
  }
}

// The test program runs under its own name, so asking for the product's executable finds no loaded
// module and every query comes back empty.
TEST(VersionInfoTest, ModuleThatIsNotLoadedGivesNothing) {
  VersionInfo info("Tarnwick.exe");
  EXPECT_FALSE(info.IsValid());
  EXPECT_EQ(info.QueryValue("ProductVersion"), "");
}

}  // namespace
}  // namespace tarnwick
