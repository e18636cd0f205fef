#include "app/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/lock_wait.h"
#include "system/file_descriptor.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

const std::string kText = "<html>\nthe new report\n";

ino_t InodeOf(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string LinkText(const std::string& path) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error).string();
}

// Runs `attempt` with the rights of an ordinary user: in a child process that gives up the
// superuser's rights first when the test runs as root, which may write any file.
template <typename Attempt>
bool AsOrdinaryUser(const Attempt& attempt) {
  if (::geteuid() != 0) return attempt();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    ::_exit(dropped && attempt() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class OutputFileTest : public testing::Test {
 protected:
  // Names in the test's directory, sorted: a temporary file left behind shows here.
  std::vector<std::string> Entries() const { return test::Entries(dir.path()); }

  test::TempDir dir;
};

TEST_F(OutputFileTest, StandardOutputIsRecognisedByItsFile) {
  EXPECT_TRUE(IsStandardOutput("/dev/stdout"));
  EXPECT_FALSE(IsStandardOutput(dir.Write("report.html", "")));
  EXPECT_FALSE(IsStandardOutput(dir / "missing"));
}

TEST_F(OutputFileTest, NewFileGetsTheModeThatAPlainCreateGives) {
  for (const mode_t mask : {022, 077, 0}) {
    const mode_t previous = ::umask(mask);
    const std::string path = dir / "report.html";
    const WriteResult result = WriteWholeFile(path, kText);
    ::umask(previous);
    EXPECT_EQ(result, WriteResult::written);
    EXPECT_EQ(test::ReadFile(path), kText);
    EXPECT_EQ(test::ModeOf(path), 0666 & ~mask) << mask;
    EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"});
    std::filesystem::remove(path);
  }
}

TEST_F(OutputFileTest, ExistingFileIsOverwrittenInPlace) {
  struct Case {
    mode_t mode;
    std::string previous;
  };
  for (const Case& c : std::vector<Case>{
           {0640, std::string(4096, 'x')},
           {0604, ""},
           {0755, "short"},
       }) {
    const std::string path = dir.Write("report.html", c.previous);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    ASSERT_EQ(::link(path.c_str(), (dir / "hard").c_str()), 0);
    const ino_t inode = InodeOf(path);
    EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
    EXPECT_EQ(test::ReadFile(path), kText);
    EXPECT_EQ(test::ReadFile(dir / "hard"), kText) << "every name shows the new report";
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(test::ModeOf(path), c.mode);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"hard", "report.html"}));
    std::filesystem::remove(dir / "hard");
  }
}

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

TEST_F(OutputFileTest, SymbolicLinksAreFollowedAndKept) {
  // link -> sub/inner (relative to the link's directory) -> ../real.html (relative to sub).
  std::filesystem::create_directory(dir / "sub");
  const std::string real = dir.Write("real.html", "old report, longer than the new one");
  ASSERT_EQ(::symlink("sub/inner", (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink("../real.html", (dir / "sub/inner").c_str()), 0);
  ASSERT_EQ(::symlink(real.c_str(), (dir / "absolute").c_str()), 0);

  for (const std::string& name : {dir / "link", dir / "absolute"}) {
    EXPECT_EQ(WriteWholeFile(name, kText + name), WriteResult::written) << name;
    EXPECT_EQ(test::ReadFile(real), kText + name);
  }
  EXPECT_EQ(LinkText(dir / "link"), "sub/inner");
  EXPECT_EQ(LinkText(dir / "sub/inner"), "../real.html");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"absolute", "link", "real.html", "sub"}));
}

TEST_F(OutputFileTest, DanglingLinkGetsItsFileCreated) {
  ASSERT_EQ(::symlink("new.html", (dir / "link").c_str()), 0);
  EXPECT_EQ(WriteWholeFile(dir / "link", kText), WriteResult::written);
  EXPECT_EQ(test::ReadFile(dir / "new.html"), kText);
  EXPECT_EQ(LinkText(dir / "link"), "new.html");
}

TEST_F(OutputFileTest, NamesThatLeadToNoWritableFileAreNotOpened) {
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  const std::string plain = dir.Write("plain", "kept");
  // The running program's own file, too (this test), whether the kernel refuses it or not.
  for (const std::string& name :
       {dir / "loop", dir / "missing/report.html", dir.path(), plain + "/report.html",
        std::string(), std::string("/proc/self/exe")}) {
    EXPECT_EQ(WriteWholeFile(name, kText), WriteResult::notOpened) << name;
  }
  EXPECT_EQ(test::ReadFile(plain), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"loop", "plain"}));
}

TEST_F(OutputFileTest, FileIsWrittenExactlyWhereAPlainOpenCouldWriteIt) {
  // Anyone may create files in the test's directory, so that only the rights on the two reports
  // and on their own directories stand in the way.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string readOnly = dir.Write("read-only.html", "kept");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  // A file the user may write but not read is written too, only without the undo.
  const std::string writeOnly = dir.Write("write-only.html", "an earlier report");
  ASSERT_EQ(::chmod(writeOnly.c_str(), 0222), 0);
  std::filesystem::create_directory(dir / "locked");
  const std::string inLocked = dir.Write("locked/report.html", "kept");
  ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  struct Case {
    std::string name;
    WriteResult result;
    std::string content;
  };
  for (const Case& c : std::vector<Case>{
           {readOnly, WriteResult::notOpened, "kept"},
           {writeOnly, WriteResult::written, kText},
           // The folder may not be written, the file may.
           {inLocked, WriteResult::written, kText},
       }) {
    EXPECT_TRUE(AsOrdinaryUser([&] { return WriteWholeFile(c.name, kText) == c.result; }))
        << c.name;
    // Readable again, so that an ordinary user running the test can read the write-only file.
    ASSERT_EQ(::chmod(c.name.c_str(), 0644), 0);
    EXPECT_EQ(test::ReadFile(c.name), c.content);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "read-only.html", "write-only.html"}));
  ::chmod((dir / "locked").c_str(), 0755);
}

TEST_F(OutputFileTest, RunWaitsForTheLockOfAnotherRun) {
  const std::string path = dir.Write("report.html", "another run's report");
  const system::FileDescriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
  // Released once the write has surely started waiting; the write must not go ahead before.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(test::ReadFile(path), "another run's report");
    ::flock(other.Get(), LOCK_UN);
  });
  EXPECT_EQ(WriteWholeFile(path, kText), WriteResult::written);
  release.join();
  EXPECT_EQ(test::ReadFile(path), kText);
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

// Writes kText to `name` under a file-size limit of `size` bytes (by default below the report's
// size), with SIGXFSZ ignored as the program ignores it.
WriteResult WriteUnderSizeLimit(const std::string& name, rlim_t size = kText.size() / 2) {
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

TEST_F(OutputFileTest, FailedWriteLeavesTheFileAsItWas) {
  EXPECT_EQ(WriteUnderSizeLimit(dir / "new.html"), WriteResult::notWritten);
  EXPECT_TRUE(Entries().empty());
  ASSERT_EQ(::symlink("new.html", (dir / "link").c_str()), 0);
  EXPECT_EQ(WriteUnderSizeLimit(dir / "link"), WriteResult::notWritten);
  EXPECT_EQ(Entries(), std::vector<std::string>{"link"}) << "the file made at the link's end goes";
  std::filesystem::remove(dir / "link");

  const std::string existing = dir.Write("report.html", "previous");
  EXPECT_EQ(WriteUnderSizeLimit(existing), WriteResult::notWritten);
  EXPECT_EQ(test::ReadFile(existing), "previous");
  EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"});
}

TEST_F(OutputFileTest, FileSizeLimitIsMetByTheNewLengthAlone) {
  // An old report longer than the limit: only the new report's length decides, before anything
  // is touched.
  const std::string old(kText.size() * 4, 'o');
  struct Case {
    rlim_t limit;
    WriteResult result;
    std::string content;
  };
  for (const Case& c : std::vector<Case>{
           {kText.size() - 1, WriteResult::notWritten, old},
           {kText.size(), WriteResult::written, kText},
       }) {
    const std::string path = dir.Write("report.html", old);
    EXPECT_EQ(WriteUnderSizeLimit(path, c.limit), c.result) << c.limit;
    EXPECT_EQ(test::ReadFile(path), c.content) << c.limit;
  }
}

// A system call made to fail with an error, as a file system or the kernel may answer it.
struct FailingCall {
  long number;
  int error;
};

// Runs WriteWholeFile(name, text) in a child process in which `failing` calls fail with their
// errors (a seccomp filter), and returns its result.
WriteResult WriteWithFailingCalls(const std::vector<FailingCall>& failing, const std::string& name,
                                  const std::string& text) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const FailingCall& call : failing) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call.number), 0, 1));
      program.push_back(
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(call.error)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      ::_exit(100);
    }
    ::_exit(static_cast<int>(WriteWholeFile(name, text)));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > static_cast<int>(WriteResult::notWritten)) {
    ADD_FAILURE() << "the child did not run: " << status;
    return WriteResult::written;
  }
  return static_cast<WriteResult>(WEXITSTATUS(status));
}

TEST_F(OutputFileTest, FailureAfterTheWriteBeganIsUndone) {
  // Where nothing can be reserved, a write error may show only when the file is synchronised
  // (NFS reports it then), after the report has overwritten the old one.
  const FailingCall noReservation = {SYS_fallocate, EOPNOTSUPP};
  const FailingCall lateWriteError = {SYS_fdatasync, EIO};
  const std::vector<std::vector<FailingCall>> failures = {
      {noReservation, lateWriteError},
      {{SYS_fallocate, ENOSPC}},
      // A file system without locks: a file the run created still goes.
      {noReservation, lateWriteError, {SYS_flock, ENOLCK}},
  };
  const std::string longer = "<html>\nan earlier report, longer than the new one by far\n";
  for (std::size_t index = 0; index < failures.size(); ++index) {
    EXPECT_EQ(WriteWithFailingCalls(failures[index], dir / "new.html", kText),
              WriteResult::notWritten)
        << index;
    EXPECT_TRUE(Entries().empty()) << index;
    for (const std::string& old : {std::string(), std::string("short"), longer}) {
      const std::string path = dir.Write("report.html", old);
      EXPECT_EQ(WriteWithFailingCalls(failures[index], path, kText), WriteResult::notWritten)
          << index;
      EXPECT_EQ(test::ReadFile(path), old) << index;
      EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"}) << index;
    }
    std::filesystem::remove(dir / "report.html");
  }
  // Without the late error, the same run writes the report.
  const std::string path = dir.Write("report.html", longer);
  EXPECT_EQ(WriteWithFailingCalls({noReservation}, path, kText), WriteResult::written);
  EXPECT_EQ(test::ReadFile(path), kText);
}

// What the signal handler of the next test saw.
std::atomic<bool> signalArrived{false};

void NoteSignal(int /*number*/) { signalArrived = true; }

TEST_F(OutputFileTest, PendingSignalEndsTheWaitForAnotherRunsLock) {
  const std::string path = dir.Write("report.html", "another run's report");
  const system::FileDescriptor other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
  struct Case {
    void (*handler)(int);
    WriteResult result;
    std::string content;
  };
  // The lock is released only for an ignored signal (as SIGHUP under nohup), which keeps the run
  // waiting; otherwise only the signal can end the wait before the lock wait's timeout.
  for (const Case& c : std::vector<Case>{
           {NoteSignal, WriteResult::notWritten, "another run's report"},
           {SIG_IGN, WriteResult::written, kText},
       }) {
    signalArrived = false;
    const auto previousHandler = std::signal(SIGUSR1, c.handler);
    const pthread_t writer = ::pthread_self();
    std::thread sender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::pthread_kill(writer, SIGUSR1);
      if (c.handler != SIG_IGN) return;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ::flock(other.Get(), LOCK_UN);
    });
    const auto start = std::chrono::steady_clock::now();
    const WriteResult result = WriteWholeFile(path, kText);
    const auto waited = std::chrono::steady_clock::now() - start;
    sender.join();
    std::signal(SIGUSR1, previousHandler);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(test::ReadFile(path), c.content);
    if (c.handler == NoteSignal) {
      EXPECT_TRUE(signalArrived) << "the signal takes effect once the run gave up";
      EXPECT_LT(waited, kLockTimeout / 2) << "the wait ends with the signal";
    }
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
  }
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
