// How the report reaches its file or standard output: whole or not at all, never over an input,
// and with the failure told when it cannot be delivered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// Names in `directory`, sorted: a temporary file left behind shows here.
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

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

TEST(DeliveryTest, OutputFileThatCannotBeOpenedFailsTheRun) {
  const TempDir dir;
  for (const std::string& out : {dir / "missing-dir/report.html", dir.path()}) {
    const RunResult run = RunTarnwick({"--out", out});
    EXPECT_EQ(run.out, Banner() + "Could not open output file!\n") << out;
    EXPECT_EQ(run.exitStatus, 1) << out;
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(DeliveryTest, OutputFileThatCannotBeWrittenFailsTheRun) {
  const RunResult run = RunTarnwick({"--out=/dev/full"});
  EXPECT_EQ(run.out, Banner() + "Could not write output file!\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 1);
}

TEST(DeliveryTest, StandardOutputThatCannotBeWrittenFailsTheRun) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--help=1"}}) {
    RunOptions options;
    options.stdoutPath = "/dev/full";
    const RunResult run = RunTarnwick(args, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 1);
  }
}

TEST(DeliveryTest, ClosedPipeOnStandardOutputStillGetsTheReportWritten) {
  const TempDir dir;
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);  // the reader has gone before the first banner line
  RunOptions options;
  options.stdoutFd = ends[1];
  const RunResult run = RunTarnwick({"--out", dir / "report.html"}, options);
  ::close(ends[1]);
  EXPECT_EQ(ReadFile(dir / "report.html"), kEmptyReport);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 1);
}

TEST(DeliveryTest, ReportCutShortByAFileSizeLimitLeavesTheTargetAsItWas) {
  std::vector<std::string> args;
  for (int i = 0; i < 8; ++i) {
    args.insert(args.end(), {"--csd",
                             "crc32 at 0x00003214 value 0x12345678 endian LITTLE"
                             " resolved YES"});
  }
  ASSERT_GT(RunTarnwick(args).out.size(), Banner().size() + 1024);

  for (const bool existing : {true, false}) {
    const TempDir dir;
    const std::string header = dir.Write("cfg.h", "#define _CFGID_TTNR 815\n");
    const std::string target = dir / "report.html";
    if (existing) dir.Write("report.html", "previous report\n");
    std::vector<std::string> limitedArgs = args;
    limitedArgs.insert(limitedArgs.end(), {"--swnr", header, "--out", target});
    RunOptions options;
    options.limits = {{RLIMIT_FSIZE, 1024}};

    const RunResult run = RunTarnwick(limitedArgs, options);
    EXPECT_EQ(run.out, Banner() + "Could not write output file!\n") << existing;
    EXPECT_EQ(run.err, "") << existing;
    EXPECT_EQ(run.exitStatus, 1) << existing;
    EXPECT_EQ(ReadFile(target), existing ? "previous report\n" : "<missing>");
    const std::vector<std::string> leftInDirectory =
        existing ? std::vector<std::string>{"cfg.h", "report.html"}
                 : std::vector<std::string>{"cfg.h"};
    EXPECT_EQ(Entries(dir.path()), leftInDirectory);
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
  RunOptions toPipe;
  toPipe.stdoutFd = ends[1];
  const RunResult pipeRun = RunTarnwick({"--out", "/dev/stdout"}, toPipe);
  ::close(ends[1]);
  EXPECT_EQ(ReadAll(ends[0]), Banner() + kEmptyReport);
  ::close(ends[0]);
  EXPECT_EQ(pipeRun.exitStatus, 0);
}

TEST(DeliveryTest, OutputThroughASymbolicLinkReplacesTheFileItPointsTo) {
  const TempDir dir;
  ASSERT_EQ(::symlink("real.html", (dir / "link").c_str()), 0);
  // By its full path, and by its bare name from the link's own directory.
  for (const auto& [out, workingDirectory] :
       std::vector<std::pair<std::string, std::string>>{{dir / "link", ""}, {"link", dir.path()}}) {
    const std::string real = dir.Write("real.html", "previous report, longer than the new one\n");
    RunOptions options;
    options.workingDirectory = workingDirectory;
    const RunResult run = RunTarnwick({"--out", out}, options);
    EXPECT_EQ(run.out, Banner()) << out;
    EXPECT_EQ(run.exitStatus, 0) << out;
    EXPECT_EQ(ReadFile(real), kEmptyReport) << out;
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link"), "real.html");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"link", "real.html"}));
  }
}

TEST(DeliveryTest, ReportTakesThePermissionBitsOfAPlainCreateOrKeepsItsOwn) {
  const TempDir dir;
  const std::string target = dir / "report.html";
  const mode_t previousMask = ::umask(022);  // the program inherits it
  EXPECT_EQ(RunTarnwick({"--out", target}).exitStatus, 0);
  EXPECT_EQ(ModeOf(target), 0644);

  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  dir.Write("report.html", "previous report\n");
  EXPECT_EQ(RunTarnwick({"--out", target}).exitStatus, 0);
  ::umask(previousMask);
  EXPECT_EQ(ModeOf(target), 0640);
  EXPECT_EQ(ReadFile(target), kEmptyReport);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"report.html"});
}

}  // namespace
}  // namespace tarnwick::e2e
