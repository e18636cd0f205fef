#include "delivery/output_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "delivery/file_primitives.h"
#include "system/file_handle.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

const std::string kText = "<html>\nthe new report\n";
const std::string kTextOnDisk = "<html>\r\nthe new report\r\n";

class OutputFileTest : public testing::Test {
 protected:
  // Names in the test's directory, sorted: a temporary file left behind shows here.
  std::vector<std::string> Entries() const { return test::Entries(dir.path()); }

  test::TempDir dir;
};

TEST_F(OutputFileTest, NewAndExistingFilesGetTheWholeTextWithCarriageReturns) {
  const std::string path = dir / "report.html";
  EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
  EXPECT_EQ(test::ReadFile(path), kTextOnDisk);
  for (const std::string& previous : {std::string(4096, 'x'), std::string("short")}) {
    dir.Write("report.html", previous);
    EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
    EXPECT_EQ(test::ReadFile(path), kTextOnDisk);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"});
}

TEST_F(OutputFileTest, NewFileIsSharedWithNoReaderUntilTheRunLetsGo) {
  const std::string path = dir / "report.html";
  const auto readerOpens = [&path] {
    return system::FileHandle(::CreateFileA(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
        .IsOpen();
  };
  {
    std::optional<delivery::HeldSignals> held;
    const delivery::OpenedFile made = delivery::OpenForWriting(path, held);
    ASSERT_TRUE(made.file.IsOpen());
    EXPECT_FALSE(readerOpens()) << "a reader meets a sharing violation, never an empty report";
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_TRUE(readerOpens());
  EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
  EXPECT_EQ(test::ReadFile(path), kTextOnDisk);
}

TEST_F(OutputFileTest, FileThatAViewerHoldsOpenIsWritten) {
  // As fopen(name, "r") opens it: for reading, shared for reading and writing.
  const std::string path = dir.Write("report.html", "old report");
  system::FileHandle viewer(::CreateFileA(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(viewer.IsOpen());
  const WriteResult result = WriteWholeFile(path, kText);
  EXPECT_TRUE(viewer.Close());
  EXPECT_EQ(result, WriteResult::written);
  EXPECT_EQ(test::ReadFile(path), kTextOnDisk);
}

TEST_F(OutputFileTest, LongTextIsWrittenWhole) {
  // Longer than the pieces it is written in, with line feeds across their borders.
  std::string text;
  std::string expected;
  for (int line = 0; line < 40000; ++line) {
    text += std::to_string(line) + "\n";
    expected += std::to_string(line) + "\r\n";
  }
  EXPECT_EQ(WriteWholeFile(dir / "long.html", text), WriteResult::written);
  EXPECT_EQ(test::ReadFile(dir / "long.html"), expected);
}

TEST_F(OutputFileTest, NamesThatLeadToNoWritableFileAreNotOpened) {
  const std::string plain = dir.Write("plain", "kept");
  const std::string readOnly = dir.Write("read-only.html", "kept");
  ASSERT_NE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  // A file that another program holds open without sharing it.
  const std::string locked = dir.Write("locked.html", "kept");
  system::FileHandle holder(::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.IsOpen());
  for (const std::string& name : {dir / "missing/report.html", dir.path(), locked, readOnly,
                                  plain + "/report.html", std::string()}) {
    EXPECT_EQ(WriteWholeFile(name, kText), WriteResult::notOpened) << name;
  }
  EXPECT_TRUE(holder.Close());
  EXPECT_EQ(test::ReadFile(plain), "kept");
  EXPECT_EQ(test::ReadFile(locked), "kept");
  EXPECT_EQ(test::ReadFile(readOnly), "kept");
  ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"locked.html", "plain", "read-only.html"}));
}

TEST_F(OutputFileTest, NameThatNoLongerLeadsToTheLockedFileIsOpenedAgain) {
  // While the run waits for the lock another holds, the file is moved away; the name is left
  // free, or given to another file. The run must not write into the moved file: it writes what
  // the name leads to once it has the lock.
  for (const bool replaced : {false, true}) {
    const std::string path = dir.Write("report.html", "old report");
    const std::string moved = dir / "moved.html";
    // For reading only, so that the run's open for writing shows.
    system::FileHandle holder(::CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.IsOpen());
    OVERLAPPED whole = {};
    ASSERT_NE(::LockFileEx(holder.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole),
              0);
    std::future<WriteResult> run =
        std::async(std::launch::async, [&path] { return WriteWholeFile(path, kText); });
    // The run has opened the file once an open that shares no writing is refused. The probe is
    // closed at once: held, it would keep the run from opening the file.
    const auto runHasOpened = [&path] {
      return !system::FileHandle(::CreateFileA(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
                  .IsOpen();
    };
    for (int tries = 0; tries < 1000 && !runHasOpened(); ++tries) ::Sleep(10);
    ASSERT_NE(::MoveFileA(path.c_str(), moved.c_str()), 0);
    if (replaced) dir.Write("report.html", "another file");
    ::UnlockFileEx(holder.Get(), 0, MAXDWORD, MAXDWORD, &whole);
    EXPECT_TRUE(holder.Close());
    EXPECT_EQ(run.get(), WriteResult::written) << replaced;
    EXPECT_EQ(test::ReadFile(path), kTextOnDisk) << replaced;
    EXPECT_EQ(test::ReadFile(moved), "old report") << replaced;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"moved.html", "report.html"}));
    ::DeleteFileA(moved.c_str());
  }
}

TEST_F(OutputFileTest, DevicesAreWrittenInPlace) {
  EXPECT_EQ(WriteWholeFile("NUL", kText), WriteResult::written);
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace tarnwick
