#include "delivery/callers_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "system/file_handle.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// Standard output and standard error are the caller's files by the file they lead to, standard
// output first where both lead to one; the console and pipes are never named files. The report
// goes through the handle with Windows line ends, after what was there.
TEST(CallersFileTest, StandardStreamsAreRecognisedByTheirFiles) {
  const test::TempDir dir;
  const std::string output = dir.Write("output.log", "");
  const std::string error = dir.Write("error.log", "build started\n");
  const std::string other = dir.Write("report.html", "");
  const auto openForAppending = [](const std::string& path) {
    return system::FileHandle(::CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
  };
  const system::FileHandle outputFile = openForAppending(output);
  const system::FileHandle errorFile = openForAppending(error);
  ASSERT_TRUE(outputFile.IsOpen() && errorFile.IsOpen());
  const HANDLE previousOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE previousError = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, outputFile.Get());
  ::SetStdHandle(STD_ERROR_HANDLE, errorFile.Get());
  const std::optional<CallersFile> outputFound = FindCallersFile(output);
  const std::optional<CallersFile> errorFound = FindCallersFile(error);
  const std::optional<CallersFile> otherFound = FindCallersFile(other);
  const std::optional<CallersFile> missingFound = FindCallersFile(dir / "missing");
  const bool written = errorFound && WriteToCallersFile(errorFound->file, "<html>\n") &&
                       SynchroniseCallersFile(errorFound->file);
  ::SetStdHandle(STD_ERROR_HANDLE, outputFile.Get());
  const std::optional<CallersFile> bothFound = FindCallersFile(output);
  ::SetStdHandle(STD_OUTPUT_HANDLE, previousOutput);
  ::SetStdHandle(STD_ERROR_HANDLE, previousError);

  ASSERT_TRUE(outputFound);
  EXPECT_TRUE(outputFound->standardOutput);
  ASSERT_TRUE(errorFound);
  EXPECT_FALSE(errorFound->standardOutput);
  EXPECT_FALSE(otherFound);
  EXPECT_FALSE(missingFound);
  ASSERT_TRUE(bothFound);
  EXPECT_TRUE(bothFound->standardOutput);
  EXPECT_TRUE(written);
  EXPECT_EQ(test::ReadFile(error), "build started\n<html>\r\n");
}

}  // namespace
}  // namespace tarnwick
