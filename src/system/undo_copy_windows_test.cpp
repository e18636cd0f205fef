/*
 * Runs the same restore cases on Windows, where reads and writes move the handle's file pointer.
 * It also checks that Keep fails on a handle without read access, unless there is nothing to read.
 */
#include "system/undo_copy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "system/file_handle.h"
#include "system/undo_copy_cases.h"
#include "system/write_all.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

FileHandle OpenExisting(const std::string& path, DWORD access) {
  // Opening with full sharing lets test::ReadFile open the same file while this handle is still
  // open.
  return FileHandle(::CreateFileA(path.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(UndoCopyTest, PuttingBackRestoresTheOldContentWhereverTheWriteStopped) {
  for (const UndoCopyCase& c : UndoCopyCases()) {
    const test::TempDir dir;
    const std::string path = dir.Write("report.html", c.old);
    const FileHandle file = OpenExisting(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(file.Get(), c.old.size(), c.newLength)) << c.what;
    if (c.extended) {
      ASSERT_TRUE(SetLength(file.Get(), static_cast<LONGLONG>(c.newLength)));
    }
    // Keep left the file pointer after the bytes it read, so it is moved back to the start before
    // the write.
    ASSERT_TRUE(SeekTo(file.Get(), 0));
    ASSERT_TRUE(WriteAll(file.Get(), c.written));
    EXPECT_TRUE(undo.PutBack(file.Get())) << c.what;
    EXPECT_EQ(test::ReadFile(path), c.old) << c.what;
  }
}

TEST(UndoCopyTest, FileThatCannotBeReadIsNotTakenAsKept) {
  const test::TempDir dir;
  const std::string path = dir.Write("report.html", "old report");
  const FileHandle writeOnly = OpenExisting(path, GENERIC_WRITE);
  ASSERT_TRUE(writeOnly.IsOpen());
  UndoCopy undo;
  EXPECT_FALSE(undo.Keep(writeOnly.Get(), 10, 20));
  // Nothing to read: only the old length is kept, and cut back to.
  ASSERT_TRUE(undo.Keep(writeOnly.Get(), 10, 0));
  // Growing the file to 30 bytes shows that PutBack cuts it back to the 10 kept as the old length.
  ASSERT_TRUE(SetLength(writeOnly.Get(), 30));
  EXPECT_TRUE(undo.PutBack(writeOnly.Get()));
  EXPECT_EQ(test::ReadFile(path), "old report");
}

}  // namespace
}  // namespace tarnwick::system
