// Linux's own calls failing as a file system or an older kernel may answer them (through the
// system-call seam), on real files: the report is whole or the old one stays, nothing beside it.
// The order of the steps is the step tables' matter (output_file_steps_test.cpp).

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "delivery/output_file.h"
#include "system/file_descriptor.h"
#include "system_call_seam_linux.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

using test::FailCall;
using test::SystemCallRule;

const std::string kText = "<html>\nthe new report, of a length between the old ones\n";
const std::string kLonger = "<html>\nan earlier report, longer than the new one by far, by far\n";

// The old reports each row runs on; nothing for a name that is free.
std::vector<std::optional<std::string>> OldReports() {
  return {std::nullopt, std::string(), std::string("old"), std::string(kText.size(), 's'), kLonger,
          // A tail of several blocks, so that its copy takes more than one call.
          kText + std::string(3 * 4096 + 17, 't')};
}

// Calls that fail each time they are made, and what then becomes of a new and of an existing
// report.
struct FailureCase {
  const char* name;
  std::vector<SystemCallRule> rules;
  WriteResult onNew;
  WriteResult onExisting;
};

std::vector<FailureCase> FailureCases() {
  const auto always = [](long number, int error) { return FailCall(number, 0, error); };
  constexpr auto kWritten = WriteResult::written;
  constexpr auto kNotWritten = WriteResult::notWritten;
  return {
      // The storage refuses: at the synchronisation (a full thin volume, NFS) or the write.
      {"SynchroniseEio", {always(SYS_fdatasync, EIO)}, kNotWritten, kNotWritten},
      {"WriteNospc", {always(SYS_pwrite64, ENOSPC)}, kNotWritten, kNotWritten},
      {"NoLocksAndSynchroniseNospc",
       {always(SYS_flock, ENOLCK), always(SYS_fdatasync, ENOSPC)},
       kNotWritten,
       kNotWritten},
      // The folder's synchronisation fails: a new report's name is not on the storage.
      {"FolderSynchroniseEio", {always(SYS_fsync, EIO)}, kNotWritten, kWritten},
      // Without naming a nameless file (no /proc, no CAP_DAC_READ_SEARCH): made at its name.
      {"NamingRefused", {always(SYS_linkat, EPERM)}, kWritten, kWritten},
      // Without /proc: named by its descriptor where allowed, else made at its name.
      {"NoProc", {FailCall(SYS_linkat, 1, ENOENT)}, kWritten, kWritten},
      {"NamingRefusedAndFolderSynchroniseEio",
       {always(SYS_linkat, EPERM), always(SYS_fsync, EIO)},
       kNotWritten,
       kWritten},
      {"NamingRefusedAndSynchroniseEio",
       {always(SYS_linkat, EPERM), always(SYS_fdatasync, EIO)},
       kNotWritten,
       kNotWritten},
      // Kernels and file systems without copy_file_range, or not between these files: the tail
      // is copied through a buffer, and put back from there.
      {"CopyInTheKernelMissing", {always(SYS_copy_file_range, ENOSYS)}, kWritten, kWritten},
      {"CopyInTheKernelAcrossFileSystems",
       {always(SYS_copy_file_range, EXDEV), always(SYS_fdatasync, EIO)},
       kNotWritten,
       kNotWritten},
      {"CopyInTheKernelRefused",
       {always(SYS_copy_file_range, EOPNOTSUPP), always(SYS_fdatasync, EIO)},
       kNotWritten,
       kNotWritten},
      {"CopyInTheKernelInvalid", {always(SYS_copy_file_range, EINVAL)}, kWritten, kWritten},
      // A file system that cannot tell data from holes: all of the tail is data.
      {"HolesUnknown",
       {always(SYS_lseek, EINVAL), always(SYS_fdatasync, EIO)},
       kNotWritten,
       kNotWritten},
      // Once the last synchronisation succeeded the report is written, whatever the close says.
      {"CloseEio", {always(SYS_close, EIO)}, kWritten, kWritten},
  };
}

class OutputFileFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(OutputFileFailureTest, OldReportStaysOrTheNewOneIsWhole) {
  const FailureCase& c = GetParam();
  for (const std::optional<std::string>& old : OldReports()) {
    const test::TempDir dir;
    const std::string path = old ? dir.Write("report.html", *old) : dir / "report.html";
    WriteResult result = WriteResult::notOpened;
    test::RunWithSystemCallRules(c.rules, [&] { result = WriteWholeFile(path, kText); });
    const std::string what = old ? "old report of " + std::to_string(old->size()) : "new";
    EXPECT_EQ(result, old ? c.onExisting : c.onNew) << what;
    if (result == WriteResult::written) {
      EXPECT_EQ(test::ReadFile(path), kText) << what;
    } else if (old) {
      EXPECT_EQ(test::ReadFile(path), *old) << what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << what;
    }
    const bool named = old || result == WriteResult::written;
    EXPECT_EQ(test::Entries(dir.path()).size(), named ? 1U : 0U) << what << ": nothing beside it";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFileFailureTest, testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process changes the folder just before one of the run's calls, and the write then
// fails: a file the run did not make is never removed, one it made always is.
struct RaceCase {
  const char* name;
  // The call that the change comes before.
  long number;
  int nth;
  // Whether the other process puts its own file at the link's end, or removes the report.
  bool putsItsFile;
};

class OutputFileRaceTest : public testing::TestWithParam<RaceCase> {};

TEST_P(OutputFileRaceTest, OnlyAFileTheRunMadeIsRemoved) {
  const RaceCase& c = GetParam();
  const test::TempDir dir;
  const std::string end = dir / "new.html";
  std::string name = dir / "link";
  if (c.putsItsFile) {
    ASSERT_EQ(::symlink("new.html", name.c_str()), 0);
  } else {
    name = dir.Write("report.html", "the old report");
  }
  const auto change = [&] {
    if (c.putsItsFile) {
      dir.Write("new.html", "another program's file");
    } else {
      std::filesystem::remove(name);
    }
  };
  WriteResult result = WriteResult::written;
  test::RunWithSystemCallRules(
      {test::ActBeforeCall(c.number, c.nth, change), FailCall(SYS_fdatasync, 1, EIO)},
      [&] { result = WriteWholeFile(name, kText); });
  EXPECT_EQ(result, WriteResult::notWritten);
  if (c.putsItsFile) {
    EXPECT_EQ(test::ReadFile(end), "another program's file");
  } else {
    EXPECT_FALSE(std::filesystem::exists(name));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFileRaceTest,
    testing::Values(
        // Through a dangling link: before the look through the link, and before the create.
        RaceCase{"FilePutAtTheLinksEndBeforeTheLook", SYS_openat, 2, true},
        RaceCase{"FilePutAtTheLinksEndBeforeTheCreate", SYS_openat, 3, true},
        // The report removed after the exclusive create found it (the first look is whether the
        // name is free): the file made instead is the run's own.
        RaceCase{"ReportRemovedBeforeItsTypeIsLookedAt", SYS_newfstatat, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another run's lock on `path`, let go of before the run's third try of the lock.
SystemCallRule LetGoBeforeTheThirdTry(const system::FileDescriptor& other) {
  return test::ActBeforeCall(SYS_flock, 3, [&other] { ::flock(other.Get(), LOCK_UN); });
}

TEST(OutputFileSignalTest, SignalBlockedSinceTheStartNeverEndsTheLockWait) {
  const test::TempDir dir;
  const std::string path = dir.Write("report.html", "another run's report");
  const system::FileDescriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
  WriteResult result = WriteResult::notOpened;
  // As a program that blocked SIGUSR1 and raised it before starting this one leaves it.
  test::RunWithSystemCallRules({LetGoBeforeTheThirdTry(other)}, [&] {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    ::pthread_kill(::pthread_self(), SIGUSR1);
    result = WriteWholeFile(path, kText);
    int taken = 0;
    ::sigwait(&usr1, &taken);
  });
  EXPECT_EQ(result, WriteResult::written) << "the wait went on until the lock was free";
  EXPECT_EQ(test::ReadFile(path), kText);
}

TEST(OutputFileSignalTest, EndingSignalDuringTheLockWaitEndsTheRunAndAnIgnoredOneDoesNot) {
  for (const bool ignored : {false, true}) {
    const test::TempDir dir;
    const std::string path = dir.Write("report.html", "another run's report");
    const system::FileDescriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // SIGTERM comes at the run's second try of the lock.
      if (ignored) std::signal(SIGTERM, SIG_IGN);
      WriteResult result = WriteResult::notOpened;
      test::RunWithSystemCallRules(
          {test::ActBeforeCall(SYS_flock, 2, [] { ::kill(::getpid(), SIGTERM); }),
           LetGoBeforeTheThirdTry(other)},
          [&] { result = WriteWholeFile(path, kText); });
      ::_exit(static_cast<int>(result));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(test::ReadFile(path), kText);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
      EXPECT_EQ(test::ReadFile(path), "another run's report");
    }
  }
}

}  // namespace
}  // namespace tarnwick
