#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "system/file_descriptor.h"
#include "system/same_file.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(SameFileTest, SameRegularFileIsFoundWhateverNameLeadsToIt) {
  const test::TempDir dir;
  const std::string file = dir.Write("header.h", "815");
  const std::string other = dir.Write("other.h", "815");
  ASSERT_EQ(::symlink("header.h", (dir / "symbolic").c_str()), 0);
  ASSERT_EQ(::link(file.c_str(), (dir / "hard").c_str()), 0);
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  for (const Case& c : std::vector<Case>{
           {file, file, true},
           {dir / "symbolic", file, true},
           {dir / "hard", file, true},
           {dir / "./header.h", file, true},
           {other, file, false},
           {dir / "missing", file, false},
           {dir / "missing", dir / "missing", false},
           {"", file, false},
           // Writing to a device or into a folder harms no other name of it.
           {"/dev/null", "/dev/null", false},
           {dir.path(), dir / ".", false},
       }) {
    EXPECT_EQ(IsSameRegularFile(c.first, c.second), c.same) << c.first << " " << c.second;
  }
}

TEST(SameFileTest, OpenFileIsFoundByAnyOfItsNames) {
  const test::TempDir dir;
  const std::string file = dir.Write("report.html", "");
  ASSERT_EQ(::symlink("report.html", (dir / "symbolic").c_str()), 0);
  const FileDescriptor open(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(open.IsOpen());
  EXPECT_TRUE(IsFileOf(open.Get(), file));
  EXPECT_TRUE(IsFileOf(open.Get(), dir / "symbolic"));
  EXPECT_FALSE(IsFileOf(open.Get(), dir.Write("other.html", "")));
  EXPECT_FALSE(IsFileOf(open.Get(), dir / "missing"));
  EXPECT_FALSE(IsFileOf(-1, file));

  const FileDescriptor null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(IsFileOf(null.Get(), "/dev/null"));
}

}  // namespace
}  // namespace tarnwick::system
