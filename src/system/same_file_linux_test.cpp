/*
 * Tests the comparison by device and inode: a symbolic link names the same regular file, and an
 * open descriptor is found by each of its names.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "system/file_descriptor.h"
#include "system/same_file.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(SameFileTest, SymbolicLinkLeadsToTheSameFileAndADeviceIsNeverTheSame) {
  const test::TempDir dir;
  const std::string file = dir.Write("header.h", "815");
  // The link's target is relative, so it is resolved against dir, where header.h lies.
  ASSERT_EQ(::symlink("header.h", (dir / "symbolic").c_str()), 0);
  EXPECT_TRUE(IsSameRegularFile(dir / "symbolic", file));
  // Writing to a device harms no other name of it.
  EXPECT_FALSE(IsSameRegularFile("/dev/null", "/dev/null"));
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
  // An invalid descriptor fails fstat, so no path can ever match it.
  EXPECT_FALSE(IsFileOf(-1, file));

  const FileDescriptor null(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  // IsFileOf takes a file of any kind, so a device matches itself here, unlike with
  // IsSameRegularFile.
  EXPECT_TRUE(IsFileOf(null.Get(), "/dev/null"));
}

}  // namespace
}  // namespace tarnwick::system
