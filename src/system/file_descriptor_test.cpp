#include "system/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace tarnwick::system {
namespace {

// Whether `fd` is an open descriptor of this process.
bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FileDescriptorTest, ClosesOnceWhereverItsOwnershipEnds) {
  int fd = OpenNull();
  {
    // The owner's life ends with this block.
    const FileDescriptor owner(fd);
  }
  EXPECT_FALSE(IsOpenDescriptor(fd)) << "closed when the owner goes away";

  fd = OpenNull();
  FileDescriptor first(fd);
  FileDescriptor second(std::move(first));
  // A moved-from owner is empty, so that it closes nothing.
  // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), fd);
  second = FileDescriptor(OpenNull());
  EXPECT_FALSE(IsOpenDescriptor(fd)) << "closed when the owner takes another";

  fd = second.Get();
  EXPECT_TRUE(second.Close());
  EXPECT_FALSE(second.IsOpen());
  EXPECT_FALSE(IsOpenDescriptor(fd));
  EXPECT_TRUE(second.Close()) << "nothing left to close";
}

TEST(FileDescriptorTest, ReleasedDescriptorStaysOpen) {
  const int fd = OpenNull();
  {
    FileDescriptor owner(fd);
    EXPECT_EQ(owner.Release(), fd);
    EXPECT_FALSE(owner.IsOpen());
  }
  EXPECT_TRUE(IsOpenDescriptor(fd));
  const FileDescriptor closer(fd);
}

TEST(FileDescriptorTest, NegativeValueOwnsNothing) {
  FileDescriptor none(-1);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_TRUE(none.Close());
  EXPECT_FALSE(FileDescriptor().IsOpen());
}

}  // namespace
}  // namespace tarnwick::system
