/*
 * Checks on Linux that UndoCopy restores the old content for each shared case, including one where
 * the file was first extended to the new length, and that Keep reports failure on a write-only
 * descriptor.
 */
#include "system/undo_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "system/file_descriptor.h"
#include "system/undo_copy_cases.h"
#include "system/write_all.h"
#include "temp_dir.h"

namespace tarnwick::system {
namespace {

TEST(UndoCopyTest, PuttingBackRestoresTheOldContentWhereverTheWriteStopped) {
  for (const UndoCopyCase& c : UndoCopyCases()) {
    const test::TempDir dir;
    const std::string path = dir.Write("report.html", c.old);
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(file.IsOpen()) << c.what;
    UndoCopy undo;
    ASSERT_TRUE(undo.Keep(file.Get(), c.old.size(), c.newLength)) << c.what;
    // Extending first copies a writer that grows the file before writing, so PutBack must also cut
    // it back to the old length.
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
  // A read on a write-only descriptor fails, so with 10 bytes to keep, Keep must return false.
  EXPECT_FALSE(undo.Keep(writeOnly.Get(), 10, 20));
}

}  // namespace
}  // namespace tarnwick::system
