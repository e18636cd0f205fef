/*
 * Tests the executable-based source: name matching on paths, reading link targets of any length,
 * and finding the running test binary only under its own name. It also checks that the block
 * compiled into the binary parses, record by record, into the fixed part, translation and string
 * table the project expects.
 */
#include "version/executable_version_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "version/embedded_version_block.h"
#include "version/version_block.h"
#include "version/version_strings.h"

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VersionModuleNameTest, ComparesTheFileNameWithoutExeIgnoringCase) {
  // The cases cover case folding on both sides and a file that keeps ".exe", which fails because
  // only the wanted name loses its suffix. They also cover near-miss lengths, a matching directory
  // rather than file, a trailing slash and an empty path.
  const struct {
    const char* path;
    const char* moduleFileName;
    bool named;
  } cases[] = {
      {"/opt/x/Tarnwick", "Tarnwick.exe", true},
      {"/opt/x/tarnwick", "Tarnwick.exe", true},
      {"/x/TARNWICK_RELEASE", "Tarnwick_Release.exe", true},
      {"/x/Tarnwick_Debug", "Tarnwick_Debug.exe", true},
      {"Tarnwick", "TARNWICK.EXE", true},
      {"/x/Tarnwick.exe", "Tarnwick.exe", false},
      {"/x/Tarnwickx", "Tarnwick.exe", false},
      {"/x/Tarnwic", "Tarnwick.exe", false},
      {"/x/Tarnwick_Debug", "Tarnwick.exe", false},
      {"/x/other", "Tarnwick.exe", false},
      {"/Tarnwick/other", "Tarnwick.exe", false},
      {"/x/Tarnwick/", "Tarnwick.exe", false},
      {"", "Tarnwick.exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsModuleNamed(c.path, c.moduleFileName), c.named)
        << c.path << " as " << c.moduleFileName;
  }
}

TEST(VersionReadLinkTargetTest, ReadsTargetsOfAnyLength) {
  // The directory is cleared first so that links left by an earlier run do not make create_symlink
  // fail.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "read_link_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Around the buffer sizes a growing buffer passes through, and far beyond a 260-character path.
  for (std::size_t length : {1, 255, 256, 257, 511, 512, 513, 3000}) {
    const std::string target(length, 't');
    const std::filesystem::path link = dir / std::to_string(length);
    // The target need not exist; readlink reports the link's stored text either way.
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(ReadLinkTarget(link.string()), target) << length;
  }
  std::filesystem::remove_all(dir);
}

TEST(VersionReadLinkTargetTest, NoLinkGivesEmptyText) {
  // "/" is a directory rather than a link and the second path does not exist, so readlink fails
  // for both.
  EXPECT_EQ(ReadLinkTarget("/"), "");
  EXPECT_EQ(ReadLinkTarget("/no/such/link"), "");
}

TEST(ExecutableVersionSourceTest, FindsTheRunningExecutableOnlyUnderItsOwnName) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  // The binary is named without a suffix, so no build name matches it. "VERSION_TEST.exe" does
  // match once its suffix is stripped and its case is folded.
  EXPECT_EQ(std::filesystem::path(path).filename(), "version_test");
  EXPECT_TRUE(std::filesystem::path(path).is_absolute());

  const ExecutableVersionSource source;
  for (const char* name : {"Tarnwick.exe", "Tarnwick_Debug.exe", "Tarnwick_Release.exe"}) {
    EXPECT_EQ(source.ModulePath(name), "") << name;
  }
  EXPECT_EQ(source.ModulePath("VERSION_TEST.exe"), path);
}

TEST(ExecutableVersionSourceTest, ReadsTheEmbeddedBlockOnlyForTheExecutable) {
  const ExecutableVersionSource source;
  const Bytes embedded(kEmbeddedVersionBlock, kEmbeddedVersionBlock + kEmbeddedVersionBlockSize);
  EXPECT_EQ(source.ReadVersionBlock(ExecutablePath()), embedded);
  // "/proc/self/exe" names the same file but not by the resolved path string, so it is refused
  // like an unrelated file or an empty path.
  for (const char* path : {"", "/proc/self/exe", "/bin/sh"}) {
    EXPECT_EQ(source.ReadVersionBlock(path), Bytes()) << path;
  }
}

// The block the build writes, checked record by record against the project's values.
class EmbeddedVersionBlockTest : public ::testing::Test {
 protected:
  std::optional<Bytes> Value(const std::string& path) const {
    return LookUpVersionValue(block_, path);
  }

  // Copied once per test from the linked-in array, so each lookup parses exactly the bytes the
  // build attached.
  const Bytes block_{kEmbeddedVersionBlock, kEmbeddedVersionBlock + kEmbeddedVersionBlockSize};
};

TEST_F(EmbeddedVersionBlockTest, FixedPartIsSignedAndCarriesTheProductVersion) {
  const auto fixed = Value("\\");
  ASSERT_TRUE(fixed.has_value());
  // 22 bytes: a 4-byte signature, 8 bytes each of file and product version, and a 2-byte file
  // type.
  ASSERT_EQ(fixed->size(), 22u);
  EXPECT_EQ(Bytes(fixed->begin(), fixed->begin() + 4), Bytes({0xBD, 0x04, 0xEF, 0xFE}));
  // File version, then product version: four little-endian words each.
  for (std::size_t start : {4, 12}) {
    std::string version;
    for (std::size_t word = 0; word < 4; ++word) {
      const std::size_t at = start + 2 * word;
      // Each word is little-endian; for example, bytes 02 00 give 2. The four words are joined
      // with dots and must equal the project's version string, for the file version and for the
      // product version alike.
      version += (word > 0 ? "." : "") + std::to_string((*fixed)[at] | (*fixed)[at + 1] << 8);
    }
    EXPECT_EQ(version, kProductVersion) << start;
  }
  // The closing word is the file type, 1 for an application.
  EXPECT_EQ(Bytes(fixed->begin() + 20, fixed->end()), Bytes({0x01, 0x00}));
}

TEST_F(EmbeddedVersionBlockTest, TranslatesToUsEnglishInCodePage1200) {
  EXPECT_EQ(Value("\\VarFileInfo\\Translation"), Bytes({0x09, 0x04, 0xB0, 0x04}));
}

TEST_F(EmbeddedVersionBlockTest, StringTableHoldsTheProjectsTexts) {
  const struct {
    const char* key;
    std::string text;
  } cases[] = {
      {"FileDescription", kFileDescription}, {"ProductVersion", kProductVersion},
      {"LegalCopyright", kLegalNotice},      {"FileVersion", kProductVersion},
      {"ProductName", "Tarnwick"},           {"OriginalFilename", "Tarnwick.exe"},
      {"InternalName", "Tarnwick"},
  };
  for (const auto& c : cases) {
    const auto value = Value("\\StringFileInfo\\040904b0\\" + std::string(c.key));
    ASSERT_TRUE(value.has_value()) << c.key;
    // Stored with the NUL that ends it.
    EXPECT_EQ(*value, Bytes(c.text.c_str(), c.text.c_str() + c.text.size() + 1)) << c.key;
  }
  const auto company = Value("\\StringFileInfo\\040904b0\\CompanyName");
  ASSERT_TRUE(company.has_value());
  // The company text itself is not pinned; it must only be a non-empty text ended by a NUL.
  EXPECT_GT(company->size(), 1u);
  EXPECT_EQ(company->back(), 0);
}

}  // namespace
}  // namespace tarnwick
