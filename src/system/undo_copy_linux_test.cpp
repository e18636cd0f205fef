#include "system/undo_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "system/file_descriptor.h"
#include "system/write_all.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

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
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(file.Get(), c.old.size(), c.newLength)) << c.what;
    if (c.extended) {
      ASSERT_EQ(::ftruncate(file.Get(), static_cast<off_t>(c.newLength)), 0) << c.what;
    }
    ASSERT_TRUE(WriteAll(file.Get(), c.written)) << c.what;
    EXPECT_TRUE(undo.PutBack(file.Get())) << c.what;
    EXPECT_EQ(test::ReadFile(path), c.old) << c.what;
  }
}

TEST(UndoCopyTest, FileThatCannotBeReadIsNotTakenAsKept) {
  const test::TempDir dir;
  const std::string path = dir.Write("report.html", "old report");
  const FileDescriptor writeOnly(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(writeOnly.IsOpen());
  UndoCopy undo;
  EXPECT_FALSE(undo.Keep(writeOnly.Get(), 10, 20));
}

}  // namespace
}  // namespace tarnwick::system
