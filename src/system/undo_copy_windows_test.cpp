#include "system/undo_copy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "system/file_handle.h"
#include "system/write_all.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

FileHandle OpenExisting(const std::string& path, DWORD access) {
  return FileHandle(::CreateFileA(path.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(UndoCopyTest, PuttingBackRestoresTheOldContentWhereverTheWriteStopped) {
  const std::string longOld(200000, 'o');
  struct Case {
    const char* what;
    std::string old;
    // The new content's length, and what of it was written (from the start) before it failed.
    std::size_t newLength;
    std::string written;
    // Whether the file had been extended to the new length first.
    bool extended;
  };
  for (const Case& c : std::vector<Case>{
           {"failed at the extension", "old report", 20, "", false},
           {"longer new, extended, half written", "old report", 20, "new re", true},
           {"shorter new, half written", "a longer old report", 8, "new ", false},
           {"same length, all written", "old report", 10, "new report", false},
           {"new file, extended, half written", "", 20, "new rep", true},
           {"beyond one read, half written", longOld, 300000, std::string(150000, 'n'), true},
       }) {
    const test::TempDir dir;
    const std::string path = dir.Write("report.html", c.old);
    const FileHandle file = OpenExisting(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(file.Get(), c.old.size(), c.newLength)) << c.what;
    if (c.extended) {
      ASSERT_TRUE(SetLength(file.Get(), static_cast<LONGLONG>(c.newLength)));
    }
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
  ASSERT_TRUE(SetLength(writeOnly.Get(), 30));
  EXPECT_TRUE(undo.PutBack(writeOnly.Get()));
  EXPECT_EQ(test::ReadFile(path), "old report");
}

}  // namespace
}  // namespace tarnwick::system
