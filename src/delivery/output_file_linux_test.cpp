#include "delivery/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "delivery/lock_wait.h"
#include "output_file_cases_linux.h"
#include "system/file_descriptor.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

const std::string kText = "<html>\nthe new report\n";

// What became of the write that the child process `child` made, told by its exit status.
WriteResult ResultOfChild(pid_t child) {
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > static_cast<int>(WriteResult::notWritten)) {
    ADD_FAILURE() << "the child did not run: " << status;
    return WriteResult::written;
  }
  return static_cast<WriteResult>(WEXITSTATUS(status));
}

// Writes kText to `name` with the rights of an ordinary user: in a child process that gives up the
// superuser's rights first when the test runs as root, which may write any file.
WriteResult WriteAsOrdinaryUser(const std::string& name) {
  if (::geteuid() != 0) return WriteWholeFile(name, kText);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(static_cast<int>(WriteWholeFile(name, kText)));
  }
  return ResultOfChild(child);
}

// Writes kText to `name` under a file-size limit of `size` bytes, with SIGXFSZ ignored as the
// program ignores it.
WriteResult WriteUnderSizeLimit(const std::string& name, rlim_t size) {
  rlimit previous{};
  if (::getrlimit(RLIMIT_FSIZE, &previous) != 0) return WriteResult::written;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {size, previous.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const WriteResult result = WriteWholeFile(name, kText);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  return result;
}

// Writes kText as a case says: from its folder, as an ordinary user or under a file-size limit.
WriteResult WriteAsTheCaseSays(const test::CaseWrite& how) {
  if (how.asOrdinaryUser) return WriteAsOrdinaryUser(how.name);
  if (how.sizeLimit != RLIM_INFINITY) return WriteUnderSizeLimit(how.name, how.sizeLimit);
  if (how.workingDirectory.empty()) return WriteWholeFile(how.name, kText);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(how.workingDirectory);
  const WriteResult result = WriteWholeFile(how.name, kText);
  std::filesystem::current_path(previous);
  return result;
}

class OutputFileCaseTest : public testing::TestWithParam<test::OutputFileCase> {};

TEST_P(OutputFileCaseTest, WritesAndLeavesTheFolderAsTheCaseSays) {
  test::RunOutputFileCase(GetParam(), kText, WriteAsTheCaseSays);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFileCaseTest, testing::ValuesIn(test::OutputFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class OutputFileTest : public testing::Test {
 protected:
  // Names in the test's directory, sorted: a temporary file left behind shows here.
  std::vector<std::string> Entries() const { return test::Entries(dir.path()); }

  test::TempDir dir;
};

// The cases that give files to other users, which only root may do.
using OutputFileAsRoot = OutputFileTest;

TEST_F(OutputFileAsRoot, ExistingFileKeepsItsOwnerWhereAllowed) {
  // The Debian package's build runs the unit tests as an ordinary user; scripts/test runs this
  // case as root and fails when it is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files away";
  const std::string path = dir.Write("report.html", "old");
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
  EXPECT_EQ(test::ReadFile(path), kText);
  struct stat status = {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 5678u);
}

TEST_F(OutputFileTest, NoNameAndTheRunningProgramAreNotOpened) {
  // The running program's own file (this test), whether the kernel refuses it or not.
  for (const std::string& name : {std::string(), std::string("/proc/self/exe")}) {
    EXPECT_EQ(WriteWholeFile(name, kText), WriteResult::notOpened) << name;
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(OutputFileTest, FilesThatAreNotRegularAreWrittenInPlace) {
  EXPECT_EQ(WriteWholeFile("/dev/null", kText), WriteResult::written);
  EXPECT_EQ(WriteWholeFile("/dev/full", kText), WriteResult::notWritten);

  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const system::FileDescriptor reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(WriteWholeFile(fifo, kText), WriteResult::written);
  std::string received(kText.size() + 1, '\0');
  EXPECT_EQ(::read(reader.Get(), received.data(), received.size()),
            static_cast<ssize_t>(kText.size()));
  EXPECT_EQ(received.substr(0, kText.size()), kText);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFileTest, DescriptorLinkOfADeletedFileWritesThatFile) {
  // Its link text reads ".../gone.html (deleted)", a name that leads nowhere.
  const std::string path = dir.Write("gone.html", "old");
  const system::FileDescriptor file(::open(path.c_str(), O_RDONLY));
  ASSERT_TRUE(file.IsOpen());
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(WriteWholeFile("/proc/self/fd/" + std::to_string(file.Get()), kText),
            WriteResult::written);
  std::string content(kText.size() + 1, '\0');
  EXPECT_EQ(::pread(file.Get(), content.data(), content.size(), 0),
            static_cast<ssize_t>(kText.size()));
  EXPECT_EQ(content.substr(0, kText.size()), kText);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(OutputFileTest, NameThatLeadsElsewhereAfterTheWaitIsOpenedAgain) {
  const std::string path = dir.Write("report.html", "the file first found");
  const system::FileDescriptor first(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(first.Get(), LOCK_EX), 0);
  // While the run waits, another process puts a new file at the name, then lets the old one go.
  std::thread swap([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string replacement = dir.Write("replacement", "the file at the name now");
    EXPECT_EQ(::rename(replacement.c_str(), path.c_str()), 0);
    ::flock(first.Get(), LOCK_UN);
  });
  EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
  swap.join();
  EXPECT_EQ(test::ReadFile(path), kText);
  std::string old(64, '\0');
  old.resize(static_cast<std::size_t>(
      std::max<ssize_t>(0, ::pread(first.Get(), old.data(), old.size(), 0))));
  EXPECT_EQ(old, "the file first found") << "the file no name leads to is left alone";
  EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"});
}

}  // namespace
}  // namespace tarnwick
