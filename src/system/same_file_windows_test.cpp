/*
 * Tests the comparison by volume and file index: names that differ only in case or separator lead
 * to one file, and an open handle is found by its name.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "system/file_handle.h"
#include "system/same_file.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(SameFileTest, NamesDifferingInCaseOrSeparatorLeadToTheSameFileAndNulIsNeverTheSame) {
  const test::TempDir dir;
  const std::string file = dir.Write("header.h", "815");
  std::string backslashed = file;
  // Every forward slash becomes a backslash, which Windows also takes as a separator.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& name : {backslashed, dir / "HEADER.H"}) {
    EXPECT_TRUE(IsSameRegularFile(name, file)) << name;
  }
  // Writing to a device harms no other name of it.
  EXPECT_FALSE(IsSameRegularFile("NUL", "NUL"));
}

TEST(SameFileTest, OpenFileIsFoundByItsName) {
  const test::TempDir dir;
  const std::string file = dir.Write("report.html", "");
  const FileHandle open(::CreateFileA(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(open.IsOpen());
  EXPECT_TRUE(IsFileOf(open.Get(), file));
  // Another file on the same volume has another index, so it does not match.
  EXPECT_FALSE(IsFileOf(open.Get(), dir.Write("other.html", "")));
  // A missing name cannot be opened, so it has no identity and the check is false.
  EXPECT_FALSE(IsFileOf(open.Get(), dir / "missing"));
}

}  // namespace
}  // namespace tarnwick::system
