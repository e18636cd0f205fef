// A report that cannot be delivered, or a run ended from outside, leaves the target as it was:
// on file systems that cannot reserve space, under a file-size limit, beside another run on the
// same name, in a shared folder where another user planted the name, and when memory runs out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "delivery_helpers.h"
#include "left_out.h"
#include "system/file_descriptor.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

using test::Entries;

// How long a slowed system call waits: far longer than anything a test does meanwhile.
const std::string kSlowedCall = "3000000";

// Commands that mount a small, empty file system of the kind `make` makes (mkfs with its options)
// at "$d", from an image beside it.
std::string MountSmall(const std::string& make) {
  return "truncate -s 4M \"$d.img\"; " + make +
         " \"$d.img\"\nmount_here -o loop \"$d.img\" \"$d\"\n";
}

// Stands in for the report of an earlier run, of `size` bytes: it differs from any new report from
// its first byte on, so that every byte the new one overwrote shows.
std::string PreviousReport(std::size_t size) { return std::string(size, 'o'); }

TEST(DeliveryUndoAsRoot, ReportThatDoesNotFitWhereNothingCanBeReservedLeavesTheOldReport) {
  const std::vector<std::string> args = ManyDescriptions(2000);
  ASSERT_GT(ReportOf(args).size(), std::size_t{1024} * 1024);
  const std::string previous = PreviousReport(80000);
  // A folder on a nearly full file system whose files cannot reserve space: the disk fills up
  // while the report is written over the old one. A little room is left, so that the report
  // first grows the old file, too.
  const std::string fillAndRun =
      "mkdir \"$d/reports\"; cp \"$old\" \"$d/reports/report.html\"\n"
      "dd if=/dev/zero of=\"$d/room\" bs=1k count=32 status=none\n"
      "dd if=/dev/zero of=\"$d/filler\" bs=1k status=none 2>/dev/null || true\n"
      "rm \"$d/room\"; sync\n"
      "set +e\n"
      "\"$@\" --out \"$d/reports/report.html\"; echo \"status $?\"\n"
      "\"$@\" --out \"$d/reports/new.html\"; echo \"status $?\"\n"
      "ls -A \"$d/reports\"; cp \"$d/reports/report.html\" \"$old.after\"\n";
  for (const std::string make : {"mkfs.ext3 -q -F", "mkfs.ext4 -q -F -O ^extent,^64bit"}) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "small");
    const std::string old = dir.Write("old.html", previous);
    std::vector<std::string> words = {dir / "small", old, TarnwickExecutable()};
    words.insert(words.end(), args.begin(), args.end());
    const RunResult run =
        RunInMountNamespace("d=$1; old=$2; shift 2\n" + MountSmall(make) + fillAndRun, words);
    const std::string failure = Banner() + "Could not write output file!\nstatus 1\n";
    EXPECT_EQ(run.out, failure + failure + "report.html\n") << make;
    EXPECT_EQ(run.err, "") << make;
    EXPECT_TRUE(ReadFile(old + ".after") == previous) << make;
  }
}

TEST(DeliveryUndoAsRoot, FileSizeLimitBelowTheOldLengthLeavesTheOldReport) {
  const std::vector<std::string> args = ManyDescriptions(250);
  const std::string report = ReportOf(args);
  const std::string previous = PreviousReport(report.size() + 40000);
  // The new report is shorter than the old one: only its own length decides whether it fits.
  const std::vector<rlim_t> limits = {100000, report.size() - 1, report.size()};
  std::string eachLimit = "for limit in";
  for (const rlim_t limit : limits) eachLimit += " " + std::to_string(limit);
  // On a file system that reserves space, one that reserves it without looking at the limit
  // within the old length, and one that cannot reserve.
  for (const auto& [fileSystem, mount] : std::vector<std::pair<std::string, std::string>>{
           {"tmpfs", "mount_here -t tmpfs -o size=4m tarnwick-test \"$d\"\n"},
           {"ext4", MountSmall("mkfs.ext4 -q -F")},
           {"ext3", MountSmall("mkfs.ext3 -q -F")}}) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "small");
    const std::string old = dir.Write("old.html", previous);
    std::vector<std::string> words = {dir / "small", old, TarnwickExecutable()};
    words.insert(words.end(), args.begin(), args.end());
    std::string script = "d=$1; old=$2; shift 2\n" + mount;
    script += "mkdir \"$d/reports\"\n";
    script += eachLimit;
    script +=
        "; do\n"
        "  cp \"$old\" \"$d/reports/report.html\"\n"
        "  set +e; prlimit --fsize=$limit \"$@\" --out \"$d/reports/report.html\"\n"
        "  echo \"status $?\"; set -e\n"
        "  ls -A \"$d/reports\"; cp \"$d/reports/report.html\" \"$old.$limit\"\n"
        "done\n";
    const RunResult run = RunInMountNamespace(script, words);
    std::string expected;
    for (const rlim_t limit : limits) {
      const bool fits = limit >= report.size();
      expected += Banner() + (fits ? "status 0\n" : "Could not write output file!\nstatus 1\n") +
                  "report.html\n";
      EXPECT_TRUE(ReadFile(old + "." + std::to_string(limit)) == (fits ? report : previous))
          << fileSystem << ", limit " << limit;
    }
    EXPECT_EQ(run.out, expected) << fileSystem;
    EXPECT_EQ(run.err, "") << fileSystem;
  }
}

TEST(DeliveryOwnFileTest, RunThatCreatedTheFileAndFailsLeavesTheReportOfAnotherRun) {
  // Run A creates the report file but may not write a file of its report's length; run B writes
  // its own report to the same name meanwhile: before A takes the file's lock, and while A holds
  // it.
  struct Case {
    std::string slowedLock;
    bool startWhenLocked;
  };
  for (const Case& c : std::vector<Case>{{"delay_enter=" + kSlowedCall, false},
                                         {"delay_exit=" + kSlowedCall, true}}) {
    const TempDir dir;
    const std::string target = dir / "report.html";
    std::vector<std::string> argsOfA = ManyDescriptions(10);
    argsOfA.insert(argsOfA.end(), {"--out", target});
    RunResult runOfB;
    RunOptions optionsOfA;
    optionsOfA.executable = "/usr/bin/strace";
    optionsOfA.limits = {{RLIMIT_FSIZE, 4096}};
    optionsOfA.whileRunning = [&](pid_t) {
      const bool ready = c.startWhenLocked
                             ? WaitUntilLockedByAnother(target)
                             : WaitFor([&] { return ::access(target.c_str(), F_OK) == 0; });
      EXPECT_TRUE(ready) << c.slowedLock;
      runOfB = RunTarnwick({"--out", target});
    };
    const RunResult runOfA =
        RunTarnwick(SlowedCallWords("flock", c.slowedLock, argsOfA), optionsOfA);

    EXPECT_EQ(runOfA.out, Banner() + "Could not write output file!\n") << c.slowedLock;
    EXPECT_EQ(runOfA.exitStatus, 1) << c.slowedLock;
    EXPECT_EQ(runOfB.out, Banner()) << c.slowedLock;
    EXPECT_EQ(runOfB.err, "") << c.slowedLock;
    EXPECT_EQ(runOfB.exitStatus, 0) << c.slowedLock;
    EXPECT_EQ(ReadFile(target), kEmptyReport) << c.slowedLock;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"}) << c.slowedLock;
  }
}

TEST(DeliveryOwnFileTest, SignalBetweenTheCreateAndTheLockLeavesNoEmptyFile) {
  const TempDir dir;
  const std::string target = dir / "report.html";
  RunOptions options;
  options.executable = "/usr/bin/strace";
  options.whileRunning = [&](pid_t tracer) {
    // The file appears before the slowed call that locks it.
    EXPECT_TRUE(WaitFor([&] { return ::access(target.c_str(), F_OK) == 0; }));
    const pid_t program = TracedProgram(tracer);
    EXPECT_GT(program, 0);
    if (program > 0) ::kill(program, SIGTERM);
  };
  const RunResult run = RunTarnwick(
      SlowedCallWords("flock", "delay_enter=" + kSlowedCall, {"--out", target}), options);
  EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
  // Either the run gave up before it had the lock, or it finished the report first.
  const std::string content = ReadFile(target);
  EXPECT_TRUE(content == "<missing>" || content == kEmptyReport) << content;
}

// Whether the process `pid` has the file `path` open.
bool HasOpen(pid_t pid, const std::string& path) {
  const struct stat file = StatusOf(path);
  // The process may close a descriptor, or end, while its descriptors are looked at.
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error),
       end;
       !error && entry != end; entry.increment(error)) {
    const struct stat opened = StatusOf(entry->path());
    if (opened.st_dev == file.st_dev && opened.st_ino == file.st_ino) return true;
  }
  return false;
}

// Whether the process `pid` waits inside an open: the same open system call seen twice, 300 ms
// apart, which no open of an ordinary file takes.
bool BlockedInOpen(pid_t pid) {
  const auto systemCall = [&] {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    std::getline(file, line);
    return line;
  };
  const std::string first = systemCall();
  if (first.rfind(std::to_string(SYS_openat) + " ", 0) != 0) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return systemCall() == first;
}

// Runs the program with `args` and sends it SIGTERM once `waiting` holds for it. Expects the run
// to end by that signal within 2 seconds.
void ExpectSignalEndsTheWait(const std::vector<std::string>& args,
                             const std::function<bool(pid_t)>& waiting) {
  auto sent = std::chrono::steady_clock::now();
  RunOptions options;
  options.whileRunning = [&](pid_t program) {
    EXPECT_TRUE(WaitFor([&] { return waiting(program); }));
    ::kill(program, SIGTERM);
    sent = std::chrono::steady_clock::now();
  };
  const RunResult run = RunTarnwick(args, options);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - sent);
  EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
  EXPECT_LE(took.count(), 2000);
  EXPECT_EQ(run.err, "");
}

TEST(DeliverySignalTest, SignalWhileAnotherProcessHoldsTheLockEndsTheRun) {
  const TempDir dir;
  const std::string content = "another writer's report\n";
  const std::string target = dir.Write("report.html", content);
  system::FileDescriptor holder(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.Get(), LOCK_EX), 0);
  ExpectSignalEndsTheWait({"--out", target}, [&](pid_t program) {
    if (!HasOpen(program, target)) return false;
    // Well into the wait for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
  });
  EXPECT_TRUE(holder.Close());
  EXPECT_EQ(ReadFile(target), content);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"});
}

TEST(DeliverySignalTest, SignalWhileOpeningAPipeWithoutReaderEndsTheRun) {
  TARNWICK_LEFT_OUT_WHEN_EMULATED(
      "/proc/PID/syscall, which tells that the run waits in open, shows qemu's amd64 system "
      "calls, not the program's arm64 ones");
  const TempDir dir;
  const std::string target = dir / "pipe";
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  ExpectSignalEndsTheWait({"--out", target}, BlockedInOpen);
  EXPECT_TRUE(S_ISFIFO(StatusOf(target).st_mode));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"pipe"});
}

// Sets kernel settings under /proc/sys for the life of the object, and gives each back its
// earlier value on every way out of the test.
class KernelSettings {
 public:
  explicit KernelSettings(const std::vector<std::pair<std::string, std::string>>& settings) {
    for (const auto& [name, value] : settings) {
      const std::string path = "/proc/sys/" + name;
      std::string earlier;
      if (!(std::ifstream(path) >> earlier) || !Write(path, value)) {
        failed = name;
        return;
      }
      earlierValues.emplace_back(path, earlier);
    }
  }
  ~KernelSettings() {
    for (const auto& [path, earlier] : earlierValues) Write(path, earlier);
  }
  KernelSettings(const KernelSettings&) = delete;
  KernelSettings& operator=(const KernelSettings&) = delete;

  // The setting that could not be set; empty when all were.
  const std::string& Failed() const { return failed; }

 private:
  static bool Write(const std::string& path, const std::string& value) {
    std::ofstream file(path);
    file << value << std::flush;
    return static_cast<bool>(file);
  }

  std::vector<std::pair<std::string, std::string>> earlierValues;
  std::string failed;
};

// These cases change settings of the whole machine, which tests beside them would feel.
TEST(DeliveryInStickyFoldersAsRootAlone, FileOrPipePlantedByAnotherUserIsRefused) {
  // As Debian ships them: in a shared folder with the sticky bit, no one may create a name that
  // another user's file or pipe already holds.
  const KernelSettings settings({{"fs/protected_regular", "2"}, {"fs/protected_fifos", "1"}});
  if (!settings.Failed().empty()) {
    GTEST_SKIP() << "DeliveryInStickyFoldersAsRootAlone.FileOrPipePlantedByAnotherUserIsRefused "
                    "did not run: /proc/sys/"
                 << settings.Failed() << " cannot be written";
  }
  struct Case {
    std::string planted;
    bool pipe;
    bool withReader;
  };
  for (const Case& c : std::vector<Case>{{"a file open to all", false, false},
                                         {"a pipe without reader", true, false},
                                         {"a pipe with a reader", true, true}}) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    const std::string target = dir / "shared/report.html";
    const std::string content = "planted by another user\n";
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
    } else {
      dir.Write("shared/report.html", content);
    }
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chown(target.c_str(), kUser, kUser), 0);
    // As a shell's `>` finds it (without waiting for a reader of the pipe): refused.
    const int plainOpen = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    ASSERT_TRUE(plainOpen < 0 && errno == EACCES) << c.planted;
    const struct stat before = StatusOf(target);
    const system::FileDescriptor reader(
        c.withReader ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);

    const RunResult run = RunTarnwick({"--out", target});
    EXPECT_EQ(run.out, Banner() + "Could not open output file!\n") << c.planted;
    EXPECT_EQ(run.err, "") << c.planted;
    EXPECT_EQ(run.exitStatus, 1) << c.planted;
    if (c.withReader) {
      char received[64];
      EXPECT_LE(::read(reader.Get(), received, sizeof received), 0) << c.planted;
    }
    const struct stat after = StatusOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.planted;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.planted;
    EXPECT_EQ(after.st_uid, kUser) << c.planted;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.planted;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.planted;
    if (!c.pipe) {
      EXPECT_EQ(ReadFile(target), content) << c.planted;
    }
    EXPECT_EQ(Entries(dir / "shared"), std::vector<std::string>{"report.html"}) << c.planted;
  }
}

TEST(DeliveryOutOfMemoryTest, AllocationFailingAnywhereLeavesTheTargetAbsentAsItWasOrWhole) {
  TARNWICK_LEFT_OUT_WHEN_SANITIZED(
      "the sanitizers bring an allocator of their own, which must be the first library loaded "
      "and cannot be replaced by the failing one");
  TARNWICK_LEFT_OUT_FOR_STATIC_PROGRAM(
      IsStaticallyLinked(TarnwickExecutable()),
      "it loads no library, so LD_PRELOAD cannot put the failing allocator into it");
  const std::vector<std::string> args = {
      "--hbn", "label", "--csd", "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES"};
  const std::string report = ReportOf(args);
  // The environment that loads the failing allocator into the program (through env, which starts
  // it), then the program's own words.
  const auto commandLine = [&](const std::string& setting, const std::string& target) {
    std::vector<std::string> words = {std::string("LD_PRELOAD=") + TARNWICK_FAILING_ALLOCATOR,
                                      setting, TarnwickExecutable()};
    words.insert(words.end(), args.begin(), args.end());
    words.insert(words.end(), {"--out", target});
    return words;
  };
  RunOptions options;
  options.executable = "/usr/bin/env";

  struct Case {
    std::string target;
    // What is there before the run: the content of report.html, or a link to a missing file.
    std::string previous;
    bool danglingLink;
  };
  for (const Case& c : std::vector<Case>{{"a new file", "<missing>", false},
                                         {"an existing file", "previous report\n", false},
                                         {"a dangling link's file", "<missing>", true}}) {
    const TempDir dir;
    const std::string target = dir / "report.html";
    const std::string written = c.danglingLink ? dir / "real.html" : target;
    if (c.danglingLink) {
      ASSERT_EQ(::symlink("real.html", target.c_str()), 0);
    }
    const auto reset = [&] {
      ::unlink(written.c_str());
      if (c.previous != "<missing>") dir.Write("report.html", c.previous);
    };
    const std::vector<std::string> entriesBefore = [&] {
      reset();
      return Entries(dir.path());
    }();

    // How many allocations a whole run makes.
    const TempDir counter;
    RunTarnwick(commandLine("TARNWICK_COUNT_ALLOCATIONS_TO=" + counter / "count", target), options);
    const std::string counted = ReadFile(counter / "count");
    ASSERT_NE(counted, "<missing>") << c.target;
    const int calls = std::stoi(counted);

    // Past the last call, nothing fails and the run writes its report.
    for (int first = 1; first <= calls + 1; ++first) {
      reset();
      const RunResult run = RunTarnwick(
          commandLine("TARNWICK_FAIL_ALLOCATIONS_FROM=" + std::to_string(first), target), options);
      const std::string at = c.target + ", from allocation " + std::to_string(first);
      EXPECT_EQ(run.err, "") << at;
      // Done; out of memory; out of memory while the command line was read (the usage text).
      EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1 || run.exitStatus == 255)
          << at << ": " << run.exitStatus;
      if (run.exitStatus == 1) {
        EXPECT_TRUE(run.out.size() >= 15 &&
                    run.out.substr(run.out.size() - 15) == "Out of memory!\n")
            << at << ": " << run.out;
      } else if (run.exitStatus == 255) {
        EXPECT_NE(run.out.find("Usage: Tarnwick"), std::string::npos) << at << ": " << run.out;
      }
      EXPECT_EQ(ReadFile(written), run.exitStatus == 0 ? report : c.previous) << at;
      if (run.exitStatus != 0) {
        EXPECT_EQ(Entries(dir.path()), entriesBefore) << at;
      }
    }
    EXPECT_EQ(ReadFile(written), report) << c.target;
  }
}

}  // namespace
}  // namespace tarnwick::e2e
