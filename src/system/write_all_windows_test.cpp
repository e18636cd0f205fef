/*
 * Checks on Windows that WriteAll writes a megabyte in full and accepts empty text. It also checks
 * that it fails on a read-only or invalid handle and leaves the file unchanged.
 */
#include "system/write_all.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "system/file_handle.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

FileHandle Open(const std::string& path, DWORD access) {
  // OPEN_ALWAYS creates the file on the first open and reopens it on the second without truncating
  // it.
  return FileHandle(::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(WriteAllTest, WritesTheWholeTextOrFails) {
  const test::TempDir dir;
  const std::string text(1 << 20, 'x');
  {
    const FileHandle file = Open(dir / "file", GENERIC_WRITE);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(WriteAll(file.Get(), text));
    EXPECT_TRUE(WriteAll(file.Get(), ""));
  }
  EXPECT_EQ(test::ReadFile(dir / "file"), text);

  // A handle that may not write, and none at all.
  const FileHandle readOnly = Open(dir / "file", GENERIC_READ);
  ASSERT_TRUE(readOnly.IsOpen());
  EXPECT_FALSE(WriteAll(readOnly.Get(), text));
  EXPECT_FALSE(WriteAll(INVALID_HANDLE_VALUE, text));
  // The failed write through the read-only handle left the megabyte as it was.
  EXPECT_EQ(test::ReadFile(dir / "file"), text);
}

}  // namespace
}  // namespace tarnwick::system
