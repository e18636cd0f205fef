#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/file_handle.h"
#include "system/same_file.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(SameFileTest, SameRegularFileIsFoundWhateverNameLeadsToIt) {
  const test::TempDir dir;
  const std::string file = dir.Write("header.h", "815");
  const std::string other = dir.Write("other.h", "815");
  ASSERT_NE(::CreateHardLinkA((dir / "hard").c_str(), file.c_str(), nullptr), 0);
  std::string backslashed = file;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  for (const Case& c : std::vector<Case>{
           {file, file, true},
           {backslashed, file, true},
           {dir / "HEADER.H", file, true},
           {dir / "hard", file, true},
           {dir / "./header.h", file, true},
           {other, file, false},
           {dir / "missing", file, false},
           {dir / "missing", dir / "missing", false},
           {"", file, false},
           // Writing to a device or into a folder harms no other name of it.
           {"NUL", "NUL", false},
           {dir.path(), dir / ".", false},
       }) {
    EXPECT_EQ(IsSameRegularFile(c.first, c.second), c.same) << c.first << " " << c.second;
  }
}

TEST(SameFileTest, OpenFileIsFoundByItsName) {
  const test::TempDir dir;
  const std::string file = dir.Write("report.html", "");
  const FileHandle open(::CreateFileA(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(open.IsOpen());
  EXPECT_TRUE(IsFileOf(open.Get(), file));
  EXPECT_FALSE(IsFileOf(open.Get(), dir.Write("other.html", "")));
  EXPECT_FALSE(IsFileOf(open.Get(), dir / "missing"));
}

}  // namespace
}  // namespace tarnwick::system
