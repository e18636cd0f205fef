// How the report reaches its file or standard output: into the file the user named, whole or
// not at all, never over an input, and with the failure told when it cannot be delivered.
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "delivery_helpers.h"
#include "output_file_cases_linux.h"
#include "system/file_descriptor.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

using test::Entries;

// Everything written to the pipe's read end until its last writer has gone.
std::string ReadAll(int fd) {
  std::string content;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

// What became of the report file, told by what the run printed after the banner and its exit
// status.
WriteResult ResultOfRun(const RunResult& run) {
  if (run.out == Banner() && run.exitStatus == 0) return WriteResult::written;
  if (run.out == Banner() + "Could not open output file!\n" && run.exitStatus == 1) {
    return WriteResult::notOpened;
  }
  if (run.out == Banner() + "Could not write output file!\n" && run.exitStatus == 1) {
    return WriteResult::notWritten;
  }
  ADD_FAILURE() << "exit status " << run.exitStatus << " after:\n" << run.out;
  return WriteResult::written;
}

// The command line of the output file's cases: a report longer than what the program prints, as a
// file-size limit holds for the captured standard output too.
const std::vector<std::string> kCaseArguments = ManyDescriptions(2);

// Runs the program with --out as a case of the output file says: from the case's folder, as an
// ordinary user or under a file-size limit.
WriteResult RunAsTheCaseSays(const test::CaseWrite& how) {
  RunOptions options;
  options.workingDirectory = how.workingDirectory;
  if (how.sizeLimit != RLIM_INFINITY) options.limits = {{RLIMIT_FSIZE, how.sizeLimit}};
  const TempDir programDir;
  if (how.asOrdinaryUser && ::geteuid() == 0) {
    ::chmod(programDir.path().c_str(), 0755);
    options.executable = CopyProgramInto(programDir);
    options.user = RunOptions::User{kUser, kUser};
  }
  std::vector<std::string> args = kCaseArguments;
  args.insert(args.end(), {"--out", how.name});
  const RunResult run = RunTarnwick(args, options);
  EXPECT_EQ(run.err, "");
  return ResultOfRun(run);
}

// The cases that the unit tests of the output file make, here by whole runs.
class OutputFileCaseRun : public testing::TestWithParam<test::OutputFileCase> {};

TEST_P(OutputFileCaseRun, PrintsAndLeavesTheFolderAsTheCaseSays) {
  test::RunOutputFileCase(GetParam(), ReportOf(kCaseArguments), RunAsTheCaseSays);
}

INSTANTIATE_TEST_SUITE_P(Linux, OutputFileCaseRun, testing::ValuesIn(test::OutputFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeliveryTest, StandardOutputThatCannotBeWrittenFailsTheRunButNotTheReportFile) {
  enum class Output { kFullDevice, kPipeWithoutReader, kClosed };
  struct Case {
    const char* what;
    Output output;
    std::vector<std::string> args;
    // The run also names a report file, which must be written whole all the same.
    bool reportFile;
  };
  for (const Case& c : std::vector<Case>{
           {"full device", Output::kFullDevice, {}, false},
           {"full device, usage text", Output::kFullDevice, {"--help=1"}, false},
           {"full device", Output::kFullDevice, {"--hbn", "label"}, true},
           // The reader has gone before the first banner line: no signal may end the run.
           {"pipe without a reader", Output::kPipeWithoutReader, {}, true},
           {"closed", Output::kClosed, {"--hbn", "label"}, true},
       }) {
    const TempDir dir;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    system::FileDescriptor reader(ends[0]);
    const system::FileDescriptor writer(ends[1]);
    RunOptions options;
    options.stdoutPath = "/dev/full";
    if (c.output == Output::kPipeWithoutReader) {
      options.stdoutFd = writer.Get();
      EXPECT_TRUE(reader.Close());
    }
    options.stdoutClosed = c.output == Output::kClosed;
    std::vector<std::string> args = c.args;
    if (c.reportFile) args.insert(args.end(), {"--out", dir / "report.html"});
    const RunResult run = RunTarnwick(args, options);
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(run.exitStatus, 1) << c.what;
    EXPECT_EQ(ReadFile(dir / "report.html"), c.reportFile ? ReportOf(c.args) : "<missing>")
        << c.what;
  }
}

TEST(DeliveryTest, OutputFileThatIsAnInputIsRefused) {
  struct Case {
    std::string option;
    // How --out reaches the input: "input" itself, or a link to it of that name.
    std::string outName;
  };
  for (const Case& c : std::vector<Case>{{"--swnr", "input"},
                                         {"--swnr", "symbolic"},
                                         {"--swnr", "hard"},
                                         {"--hpn", "input"},
                                         {"--hpn", "symbolic"},
                                         {"--hpn", "hard"}}) {
    const TempDir dir;
    const std::string content = "#define _CFGID_TTNR 815\n";
    const std::string input = dir.Write("input", content);
    ASSERT_EQ(::symlink("input", (dir / "symbolic").c_str()), 0);
    ASSERT_EQ(::link(input.c_str(), (dir / "hard").c_str()), 0);

    const RunResult run = RunTarnwick({c.option, input, "--out", dir / c.outName});
    const std::string sizeLines =
        c.option == "--hpn" ? "Tarnwick: hexfile_in_length\n  " + input + ": 24 byte\n" : "";
    EXPECT_EQ(run.out, Banner() + sizeLines + "Output file is an input file!\n")
        << c.option << " " << c.outName;
    EXPECT_EQ(run.exitStatus, 1) << c.option << " " << c.outName;
    EXPECT_EQ(ReadFile(input), content) << c.option << " " << c.outName;
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"hard", "input", "symbolic"}));
  }
}

TEST(DeliveryTest, OutputFileThatIsStandardOutputGetsTheReportAfterTheBanner) {
  const TempDir dir;
  RunOptions toFile;
  toFile.stdoutPath = dir / "log.txt";
  const RunResult fileRun = RunTarnwick({"--out", "/dev/stdout"}, toFile);
  EXPECT_EQ(ReadFile(dir / "log.txt"), Banner() + kEmptyReport);
  EXPECT_EQ(fileRun.exitStatus, 0);

  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const system::FileDescriptor reader(ends[0]);
  system::FileDescriptor writer(ends[1]);
  RunOptions toPipe;
  toPipe.stdoutFd = writer.Get();
  const RunResult pipeRun = RunTarnwick({"--out", "/dev/stdout"}, toPipe);
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(ReadAll(reader.Get()), Banner() + kEmptyReport);
  EXPECT_EQ(pipeRun.exitStatus, 0);
}

TEST(DeliveryTest, DevicesMayBeInputAndOutputAFolderIsNotOpened) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int exitStatus;
  };
  for (const Case& c : std::vector<Case>{
           {{"--hpn", "/dev/null", "--out", "/dev/null"}, Banner(), 0},
           {{"--swnr", "/dev/null", "--out", "/dev/null"}, Banner(), 0},
           {{"--hpn", ".", "--out", "."}, Banner() + "Could not open output file!\n", 1},
           {{"--out=/dev/full"}, Banner() + "Could not write output file!\n", 1},
       }) {
    const RunResult run = RunTarnwick(c.args);
    EXPECT_EQ(run.out, c.out) << c.args.back();
    EXPECT_EQ(run.err, "") << c.args.back();
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.args.back();
  }
}

TEST(DeliveryAsRoot, ReportKeepsItsFileItsOwnersItsAccessListAndItsLinks) {
  const TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const gid_t group = 1234;
  const std::string target = dir.Write("report.html", "previous report\n");
  ASSERT_EQ(::chown(target.c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
  ASSERT_EQ(::link(target.c_str(), (dir / "second").c_str()), 0);
  ASSERT_EQ(std::system(("setfacl -m u:4321:rw " + target).c_str()), 0);
  const auto accessList = [&] {
    RunOptions options;
    options.executable = "/usr/bin/getfacl";
    return RunTarnwick({"-n", target}, options).out;
  };
  const std::string listBefore = accessList();
  ASSERT_NE(listBefore.find("user:4321:rw-"), std::string::npos) << listBefore;
  const struct stat before = StatusOf(target);

  // A member of the file's group, who is neither its owner nor may write the folder.
  RunOptions options;
  options.executable = CopyProgramInto(dir);
  options.user = RunOptions::User{kUser, group};
  const RunResult run = RunTarnwick({"--out", target}, options);
  EXPECT_EQ(run.out, Banner());
  EXPECT_EQ(run.exitStatus, 0);
  const struct stat after = StatusOf(target);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(accessList(), listBefore);
  EXPECT_EQ(ReadFile(target), kEmptyReport);
  EXPECT_EQ(ReadFile(dir / "second"), kEmptyReport);
}

TEST(DeliveryTest, NewReportGetsTheDefaultAccessListOfItsFolder) {
  const TempDir dir;
  ASSERT_EQ(std::system(("setfacl -d -m u:4321:rw " + dir.path()).c_str()), 0);
  EXPECT_EQ(RunTarnwick({"--out", dir / "new.html"}).exitStatus, 0);
  RunOptions options;
  options.executable = "/usr/bin/getfacl";
  const std::string list = RunTarnwick({"-n", "--omit-header", dir / "new.html"}, options).out;
  // As a plain create with mode 0666 gets it: the granted user may write, the mask lets it.
  EXPECT_NE(list.find("user:4321:rw-\n"), std::string::npos) << list;
  EXPECT_NE(list.find("mask::rw-\n"), std::string::npos) << list;
}

TEST(DeliveryTest, RunningProgramIsNeverTheReport) {
  const TempDir dir;
  const std::string program = CopyProgramInto(dir);
  const std::string before = ReadFile(program);
  RunOptions options;
  options.executable = program;
  for (const std::string& out : {program, std::string("/proc/self/exe")}) {
    const RunResult run = RunTarnwick({"--hbn", "x", "--out", out}, options);
    EXPECT_EQ(run.out, Banner() + "Could not open output file!\n") << out;
    EXPECT_EQ(run.exitStatus, 1) << out;
    EXPECT_TRUE(ReadFile(program) == before) << out;
  }
}

TEST(DeliveryAsRoot, ReportOnAFileThatIsAMountOfItsOwnIsDelivered) {
  const TempDir dir;
  dir.Write("volume.html", "previous report\n");
  dir.Write("report.html", "");
  // As a container volume: the file is mounted over another name, which no rename may replace.
  const RunResult mounted = RunInMountNamespace(
      "d=$1; shift; mount_here --bind \"$d/volume.html\" \"$d/report.html\"; \"$@\" --out "
      "\"$d/report.html\"",
      {dir.path(), TarnwickExecutable()});
  EXPECT_EQ(mounted.out, Banner());
  EXPECT_EQ(mounted.err, "");
  EXPECT_EQ(mounted.exitStatus, 0);
  EXPECT_EQ(ReadFile(dir / "volume.html"), kEmptyReport);
}

TEST(DeliveryAsRoot, ReportThatDoesNotFitLeavesTheTargetAsItWas) {
  const std::vector<std::string> args = ManyDescriptions(2000);
  ASSERT_GT(ReportOf(args).size(), std::size_t{1024} * 1024);
  // A folder on a file system smaller than the report: a small tmpfs, a small ext4 image.
  const std::string tryBoth =
      "printf 'previous report\\n' > \"$d/report.html\"\n"
      "set +e\n"
      "\"$@\" --out \"$d/report.html\"; echo \"status $?\"\n"
      "\"$@\" --out \"$d/new.html\"; echo \"status $?\"\n"
      "ls -A \"$d\"; stat -c %s \"$d/report.html\"; cat \"$d/report.html\"\n";
  struct Case {
    std::string fileSystem;
    std::string mount;
    std::string listing;
  };
  for (const Case& c : std::vector<Case>{
           {"tmpfs", "mount_here -t tmpfs -o size=512k tarnwick-test \"$d\"\n", "report.html\n"},
           {"ext4",
            "truncate -s 2M \"$d.img\"; mkfs.ext4 -q -F \"$d.img\"\n"
            "mount_here -o loop \"$d.img\" \"$d\"\n",
            "lost+found\nreport.html\n"},
       }) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "small");
    std::vector<std::string> words = {dir.path(), TarnwickExecutable()};
    words.insert(words.end(), args.begin(), args.end());
    const RunResult run = RunInMountNamespace("d=$1/small; shift\n" + c.mount + tryBoth, words);
    const std::string failure = Banner() + "Could not write output file!\nstatus 1\n";
    EXPECT_EQ(run.out, failure + failure + c.listing + "16\nprevious report\n") << c.fileSystem;
    EXPECT_EQ(run.err, "") << c.fileSystem;
  }
}

TEST(DeliveryTest, EndingSignalDuringTheWriteTakesEffectOnceTheReportIsWhole) {
  const std::vector<std::string> args = ManyDescriptions(4000);
  const std::string report = ReportOf(args);
  // Longer than the new report, so that a report cut short or left uncut shows.
  const std::string previous(report.size() + 65536, 'o');
  // Those that end the program without a core dump: one that dumps a core acts only once the write
  // under way has returned, and could not show a report cut short.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPWR}) {
    const TempDir dir;
    const std::string target = dir.Write("report.html", previous);
    // The signal comes as the program enters its first write into the file, which the rest of
    // the report follows.
    std::vector<std::string> programArgs = args;
    programArgs.insert(programArgs.end(), {"--out", target});
    RunOptions options;
    options.executable = "/usr/bin/strace";
    const RunResult run =
        RunTarnwick(SignalledCallWords("pwrite64", signal, 1, programArgs), options);
    EXPECT_EQ(run.exitStatus, 128 + signal) << signal;
    EXPECT_TRUE(ReadFile(target) == report) << signal;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"}) << signal;
  }
}

TEST(DeliveryTest, TwoRunsOnOneTargetLeaveOneWholeReport) {
  const TempDir dir;
  const std::string target = dir / "report.html";
  const std::vector<std::string> longer = ManyDescriptions(200);
  const std::string longReport = ReportOf(longer);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> longArgs = longer;
    longArgs.insert(longArgs.end(), {"--out", target});
    std::thread other([&] { EXPECT_EQ(RunTarnwick(longArgs).exitStatus, 0); });
    EXPECT_EQ(RunTarnwick({"--out", target}).exitStatus, 0);
    other.join();
    const std::string content = ReadFile(target);
    EXPECT_TRUE(content == kEmptyReport || content == longReport) << round;
  }
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"});
}

TEST(DeliveryTest, ReaderThatLocksTheNewReportAsSoonAsItsNameExistsFindsItWhole) {
  // The manual's reader, as fast as it can be: it opens the name the moment it exists and takes
  // the shared lock. It is a process of its own, not a thread: under an emulator, a program
  // started while another thread of the test runs can hang before it starts. Every round starts
  // the program, which under an emulator takes seconds.
#ifdef TARNWICK_EMULATED
  constexpr int kRounds = 20;
#else
  constexpr int kRounds = 200;
#endif
  for (int round = 0; round < kRounds; ++round) {
    const TempDir dir;
    const TempDir readerDir;
    const std::string target = dir / "report.html";
    const std::string seen = readerDir / "seen";
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      for (;;) {
        const int file = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
          ::flock(file, LOCK_SH);
          std::ofstream(seen) << ReadFile("/proc/self/fd/" + std::to_string(file));
          ::_exit(0);
        }
      }
    }
    const RunResult run = RunTarnwick({"--out", target});
    // A run that never made the name leaves the reader looking for it.
    if (::access(target.c_str(), F_OK) != 0) ::kill(reader, SIGKILL);
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_EQ(run.exitStatus, 0) << round;
    ASSERT_EQ(ReadFile(seen), kEmptyReport) << round;
  }
}

TEST(DeliveryTest, SparseOldReportOfManyGigabytesIsReplacedInLittleMemory) {
  for (const off_t gigabytes : {2, 30}) {
    const TempDir dir;
    const std::string target = dir.Write("report.html", "an old report, then a hole");
    const off_t length = gigabytes << 30;
    {
      const system::FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_EQ(::pwrite(file.Get(), "the old report's last bytes", 27, length - 27), 27);
    }
    RunOptions options;
    options.limits = {{RLIMIT_AS, rlim_t{300} << 20}};
    const RunResult run = RunTarnwick({"--out", target}, options);
    EXPECT_EQ(run.exitStatus, 0) << gigabytes;
    EXPECT_EQ(run.err, "") << gigabytes;
    EXPECT_EQ(ReadFile(target), kEmptyReport) << gigabytes;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"}) << gigabytes;
  }
}

TEST(DeliveryTest, RunningOutOfMemoryNeverAbortsTheRun) {
  const std::vector<std::string> descriptions = ManyDescriptions(2000);
  const std::string report = ReportOf(descriptions);
  const TempDir dir;
  const std::string target = dir / "report.html";
  std::vector<std::string> args = descriptions;
  args.insert(args.end(), {"--out", target});
  const auto runUnder = [&](rlim_t limit) {
    dir.Write("report.html", "previous report\n");
    RunOptions options;
    options.limits = {{RLIMIT_AS, limit}};
    return RunTarnwick(args, options);
  };
  constexpr rlim_t kKibibyte = 1024;
  constexpr rlim_t kMebibyte = 1024 * kKibibyte;
  // Below the lowest limit the program does not start: the system's loader gives up (127). A
  // statically linked program has no loader: where its own file does not fit, the kernel ends it
  // with SIGSEGV before it runs, so before it prints anything. Found to 64 KiB by halving.
  const bool isStatic = IsStaticallyLinked(TarnwickExecutable());
  const auto started = [&](rlim_t limit) {
    const RunResult run = runUnder(limit);
    return run.exitStatus != 127 &&
           !(isStatic && run.exitStatus == 128 + SIGSEGV && run.out.empty());
  };
  rlim_t notStarting = 0;
  rlim_t lowest = 40 * kMebibyte;
  ASSERT_TRUE(started(lowest));
  while (lowest - notStarting > 64 * kKibibyte) {
    const rlim_t middle = notStarting + (lowest - notStarting) / 2;
    (started(middle) ? lowest : notStarting) = middle;
  }
  // Closely where memory runs out on the way, then in steps of a mebibyte.
  for (rlim_t limit = lowest; limit <= 40 * kMebibyte;
       limit += limit < lowest + 4 * kMebibyte ? 256 * kKibibyte : kMebibyte) {
    const RunResult run = runUnder(limit);
    const std::string content = ReadFile(target);
    EXPECT_EQ(run.err, "") << limit;
    // Done; out of memory; out of memory while the command line was read (the usage text).
    EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1 || run.exitStatus == 255)
        << limit << ": " << run.exitStatus;
    if (run.exitStatus == 1) {
      EXPECT_EQ(run.out.substr(run.out.size() - 15), "Out of memory!\n") << limit;
    }
    EXPECT_TRUE(content == (run.exitStatus == 0 ? report : "previous report\n")) << limit;
  }
}

}  // namespace
}  // namespace tarnwick::e2e
