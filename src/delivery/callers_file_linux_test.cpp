#include "delivery/callers_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <optional>
#include <string>

#include "system/file_descriptor.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

// Standard output and standard error are the caller's files by what they are, under any name;
// another descriptor only as /dev/fd/N or /proc/self/fd/N, and any of them only when opened for
// writing. The test's own standard streams are pointed at files for the while.
TEST(CallersFileTest, NamesOfTheCallersFilesOpenForWriting) {
  const test::TempDir dir;
  const std::string output = dir.Write("output.log", "");
  const std::string error = dir.Write("error.log", "");
  const std::string third = dir.Write("third.log", "");
  const std::string other = dir.Write("report.html", "");
  const auto open = [](const std::string& path, int flags) {
    return system::FileDescriptor(::open(path.c_str(), flags | O_CLOEXEC));
  };
  const system::FileDescriptor savedOutput(::dup(STDOUT_FILENO));
  const system::FileDescriptor savedError(::dup(STDERR_FILENO));
  ASSERT_TRUE(savedOutput.IsOpen() && savedError.IsOpen());
  const system::FileDescriptor outputFile = open(output, O_WRONLY | O_APPEND);
  const system::FileDescriptor errorFile = open(error, O_WRONLY | O_APPEND);
  const system::FileDescriptor writable = open(third, O_RDWR);
  const system::FileDescriptor readOnly = open(third, O_RDONLY);
  ASSERT_TRUE(outputFile.IsOpen() && errorFile.IsOpen() && writable.IsOpen() && readOnly.IsOpen());
  const std::string writableNumber = std::to_string(writable.Get());
  const std::string readOnlyNumber = std::to_string(readOnly.Get());

  struct Case {
    std::string name;
    // The descriptor found (-1: none), and whether it is standard output.
    int fd;
    bool standardOutput;
  };
  const Case cases[] = {
      {"/dev/stdout", STDOUT_FILENO, true},
      {output, STDOUT_FILENO, true},
      {"/dev/stderr", STDERR_FILENO, false},
      {"/proc/self/fd/2", STDERR_FILENO, false},
      {error, STDERR_FILENO, false},
      {"/dev/fd/" + writableNumber, writable.Get(), false},
      {"/proc/self/fd/" + writableNumber, writable.Get(), false},
      // The file of a descriptor the caller opened, named by its path, is opened anew.
      {third, -1, false},
      {"/dev/fd/" + readOnlyNumber, -1, false},
      {"/dev/fd/" + writableNumber + "x", -1, false},
      {"/dev/fd/", -1, false},
      {"/dev/fd/999", -1, false},
      {other, -1, false},
      {dir / "missing", -1, false},
  };
  std::optional<CallersFile> found[std::size(cases)];
  ASSERT_EQ(::dup2(outputFile.Get(), STDOUT_FILENO), STDOUT_FILENO);
  ASSERT_EQ(::dup2(errorFile.Get(), STDERR_FILENO), STDERR_FILENO);
  for (std::size_t i = 0; i < std::size(cases); ++i) found[i] = FindCallersFile(cases[i].name);
  // Standard output first where one file is both, as with `>>log 2>&1`.
  ASSERT_EQ(::dup2(outputFile.Get(), STDERR_FILENO), STDERR_FILENO);
  const std::optional<CallersFile> both = FindCallersFile(output);
  ASSERT_EQ(::dup2(savedOutput.Get(), STDOUT_FILENO), STDOUT_FILENO);
  ASSERT_EQ(::dup2(savedError.Get(), STDERR_FILENO), STDERR_FILENO);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(found[i] ? found[i]->file : -1, c.fd) << c.name;
    if (found[i]) {
      EXPECT_EQ(found[i]->standardOutput, c.standardOutput) << c.name;
    }
  }
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->standardOutput);
}

}  // namespace
}  // namespace tarnwick
