#include "app/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(OutputFileTest, ExistingFileKeepsItsOwnerWhereAllowed) {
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
           // The folder may not be written, the file may.
           {inLocked, WriteResult::written, kText},
       }) {
    EXPECT_TRUE(AsOrdinaryUser([&] { return WriteWholeFile(c.name, kText) == c.result; }))
        << c.name;
    EXPECT_EQ(test::ReadFile(c.name), c.content);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "read-only.html"}));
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
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WriteWholeFile(fifo, kText), WriteResult::written);
  std::string received(kText.size() + 1, '\0');
  EXPECT_EQ(::read(reader, received.data(), received.size()), static_cast<ssize_t>(kText.size()));
  ::close(reader);
  EXPECT_EQ(received.substr(0, kText.size()), kText);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFileTest, DescriptorLinkOfADeletedFileWritesThatFile) {
  // Its link text reads ".../gone.html (deleted)", a name that leads nowhere.
  const std::string path = dir.Write("gone.html", "old");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(WriteWholeFile("/proc/self/fd/" + std::to_string(fd), kText), WriteResult::written);
  std::string content(kText.size() + 1, '\0');
  EXPECT_EQ(::pread(fd, content.data(), content.size(), 0), static_cast<ssize_t>(kText.size()));
  ::close(fd);
  EXPECT_EQ(content.substr(0, kText.size()), kText);
  EXPECT_TRUE(Entries().empty());
}

// Writes kText to `name` under a file-size limit below its size, so that the write fails half-way
// as it would on a full disk.
WriteResult WriteUnderSizeLimit(const std::string& name) {
  rlimit previous{};
  if (::getrlimit(RLIMIT_FSIZE, &previous) != 0) return WriteResult::written;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {kText.size() / 2, previous.rlim_max};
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

}  // namespace
}  // namespace tarnwick
