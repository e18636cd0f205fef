#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/syscall.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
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
const std::string kShorter = "old";
const std::string kSameLength(kText.size(), 's');
const std::string kLonger = "<html>\nan earlier report, longer than the new one by far, by far\n";

// Where the failing call stands. Writes happen in this order: the part beyond the old end
// (written, synchronised), then the old bytes (written, synchronised), then the cut to a shorter
// length (synchronised); putting back writes the old bytes, synchronises, cuts, synchronises.
struct FailureCase {
  const char* name;
  // The old report; nothing for a file that is not there.
  std::optional<std::string> old;
  std::vector<SystemCallRule> rules;
  WriteResult result;
  // The file afterwards; nothing where no file may be left.
  std::optional<std::string> after;
  // How many times the file was synchronised: none skipped after a put-back.
  int synchronised;
};

std::vector<FailureCase> FailureCases() {
  const auto failSync = [](int nth, int error) { return FailCall(SYS_fdatasync, nth, error); };
  const auto failWrite = [](int nth, int error) { return FailCall(SYS_pwrite64, nth, error); };
  // Opened as a file the run may write but not read: the read-write open is refused.
  const SystemCallRule writeOnly = FailCall(SYS_openat, 2, EACCES);
  const std::string newPrefixOfLonger = kText + kLonger.substr(kText.size());
  return {
      // Synchronising fails on new, empty, shorter, same-length and longer old files.
      {"NewFileGrowthSyncEio",
       std::nullopt,
       {failSync(1, EIO)},
       WriteResult::notWritten,
       std::nullopt,
       2},
      {"EmptyFileGrowthSyncNospc", "", {failSync(1, ENOSPC)}, WriteResult::notWritten, "", 2},
      {"ShorterFileGrowthSyncNospc",
       kShorter,
       {failSync(1, ENOSPC)},
       WriteResult::notWritten,
       kShorter,
       2},
      {"ShorterFileOverwriteSyncEio",
       kShorter,
       {failSync(2, EIO)},
       WriteResult::notWritten,
       kShorter,
       4},
      {"SameLengthOverwriteSyncEio",
       kSameLength,
       {failSync(1, EIO)},
       WriteResult::notWritten,
       kSameLength,
       3},
      {"LongerFileOverwriteSyncNospc",
       kLonger,
       {failSync(1, ENOSPC)},
       WriteResult::notWritten,
       kLonger,
       3},
      {"LongerFileCutSyncEio", kLonger, {failSync(2, EIO)}, WriteResult::notWritten, kLonger, 4},
      // Writing fails: at the growth, and over the old bytes.
      {"ShorterFileGrowthWriteNospc",
       kShorter,
       {failWrite(1, ENOSPC)},
       WriteResult::notWritten,
       kShorter,
       1},
      {"LongerFileOverwriteWriteEio",
       kLonger,
       {failWrite(1, EIO)},
       WriteResult::notWritten,
       kLonger,
       2},
      // Putting back fails too: the old length still returns.
      {"PutBackFailsTooShorter",
       kShorter,
       {failSync(2, EIO), failWrite(3, EIO)},
       WriteResult::notWritten,
       kText.substr(0, kShorter.size()),
       3},
      // Cut already: the old tail cannot return, only the old length.
      {"PutBackFailsTooLonger",
       kLonger,
       {failSync(2, EIO), failWrite(2, EIO)},
       WriteResult::notWritten,
       kText + std::string(kLonger.size() - kText.size(), '\0'),
       3},
      // A file the run may write but not read: no bytes kept, its old length restored.
      {"WriteOnlyGrowthWriteFails",
       kShorter,
       {writeOnly, failWrite(1, EIO)},
       WriteResult::notWritten,
       kShorter,
       1},
      {"WriteOnlyOverwriteWriteFails",
       kShorter,
       {writeOnly, failWrite(2, EIO)},
       WriteResult::notWritten,
       kShorter,
       3},
      {"WriteOnlyOverwriteSyncFails",
       kLonger,
       {writeOnly, failSync(1, EIO)},
       WriteResult::notWritten,
       newPrefixOfLonger,
       3},
      // Once the last synchronise succeeded the report is written, whatever the close says.
      {"CloseFailsAfterTheLastSync",
       kLonger,
       {FailCall(SYS_close, 0, EIO)},
       WriteResult::written,
       kText,
       2},
  };
}

class OutputFileFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(OutputFileFailureTest, OldReportStaysOrTheNewOneIsWholeAndSynchronised) {
  const FailureCase& c = GetParam();
  const test::TempDir dir;
  const std::string path = c.old ? dir.Write("report.html", *c.old) : dir / "report.html";
  WriteResult result = WriteResult::written;
  const std::map<long, int> counts = test::RunWithSystemCallRules(
      [&] {
        std::vector<SystemCallRule> rules = c.rules;
        rules.push_back({SYS_fdatasync, 0, 0, {}});
        return rules;
      }(),
      [&] { result = WriteWholeFile(path, kText); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(counts.at(SYS_fdatasync), c.synchronised);
  if (c.after) {
    EXPECT_EQ(test::ReadFile(path), *c.after);
  } else {
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(test::Entries(dir.path()).size(), c.after ? 1U : 0U) << "nothing left beside it";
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
        // The report removed after the exclusive create found it: the file made instead is the
        // run's own.
        RaceCase{"ReportRemovedBeforeItsTypeIsLookedAt", SYS_newfstatat, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFileSignalTest, SignalBlockedSinceTheStartNeverEndsTheLockWait) {
  const test::TempDir dir;
  const std::string path = dir.Write("report.html", "another run's report");
  const system::FileDescriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
  WriteResult result = WriteResult::notOpened;
  // As a program that blocked SIGUSR1 and raised it before starting this one leaves it.
  std::thread run([&] {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    ::pthread_kill(::pthread_self(), SIGUSR1);
    result = WriteWholeFile(path, kText);
    int taken = 0;
    ::sigwait(&usr1, &taken);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(::flock(other.Get(), LOCK_UN), 0);
  run.join();
  EXPECT_EQ(result, WriteResult::written) << "the wait went on until the lock was free";
  EXPECT_EQ(test::ReadFile(path), kText);
}

}  // namespace
}  // namespace tarnwick
