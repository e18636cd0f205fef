// Whole runs, row by row, on each platform a row names: the Linux program, and Tarnwick.exe under
// wine, whose every line ends in CR LF. Each row is instantiated once per platform, under that
// platform's name (Linux/..., Windows/...); CTest runs the rows of the program it tests.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

using test::Entries;

const std::string kExamples = std::string(TARNWICK_SOURCE_DIR) + "/examples";
// The example's report, with LF line ends.
const std::string kExampleReport = ReadFile(std::string(TARNWICK_FIXTURES) + "/app_v2_report.html");
const std::string kExampleSizeLines = "Tarnwick: hexfile_in_length\n  app_v2.hex: 2888 byte\n";

// The example's command line, examples/app_v2.args, one word a line; it names its files relative
// to examples/.
std::vector<std::string> ExampleArguments() {
  std::vector<std::string> args;
  std::istringstream argumentLines(ReadFile(kExamples + "/app_v2.args"));
  for (std::string line; std::getline(argumentLines, line);) args.push_back(line);
  return args;
}

// One run with a fixed command line: what it prints, its exit status and the report file it
// leaves.
struct ConsoleRow {
  const char* name;
  std::vector<Platform> platforms;
  // Starts with the example's command line, in examples/.
  bool example;
  std::vector<std::string> args;
  // The name in the test's folder given as --out; empty: none.
  std::string out;
  // What the file named by `out` holds before the run (LF line ends); "<missing>": no file.
  std::string previous;
  // The file named by `out` is read-only.
  bool readOnly;
  // What the program prints after the banner, and what the file named by `out` holds after the
  // run ("<missing>": no file), with LF line ends.
  std::string console;
  std::string report;
  int exitStatus;
};

const std::vector<ConsoleRow> kConsoleRows = {
    {"ExampleToStandardOutput",
     {kLinux, kWindows},
     true,
     {},
     "",
     "<missing>",
     false,
     kExampleSizeLines + kExampleReport,
     "<missing>",
     0},
    {"ExampleToTheOutputFile",
     {kLinux, kWindows},
     true,
     {},
     "report.html",
     "<missing>",
     false,
     kExampleSizeLines,
     kExampleReport,
     0},
    {"OutputFileInAMissingFolder",
     {kLinux, kWindows},
     true,
     {},
     "missing/report.html",
     "<missing>",
     false,
     kExampleSizeLines + "Could not open output file!\n",
     "<missing>",
     1},
    // Root, as the Linux tests run, may write a read-only file.
    {"ReadOnlyOutputFileIsRefused",
     {kWindows},
     true,
     {},
     "report.html",
     "previous report\n",
     true,
     kExampleSizeLines + "Could not open output file!\n",
     "previous report\n",
     1},
    {"RejectedCommandLine",
     {kLinux, kWindows},
     false,
     {"--hbn", "APP", "--no-such-option"},
     "",
     "<missing>",
     false,
     "Error: Wrong Arguments \n" + kUsage,
     "<missing>",
     255},
    // The null device may be input and output at once.
    {"NulAsInputAndOutput",
     {kWindows},
     false,
     {"--hpn", "NUL", "--out", "NUL"},
     "",
     "<missing>",
     false,
     "",
     "<missing>",
     0},
};

class ConsoleRun : public testing::TestWithParam<std::pair<Platform, ConsoleRow>> {};

TEST_P(ConsoleRun, PrintsWritesAndExitsAsTheRowSays) {
  const auto& [platform, row] = GetParam();
  const TempDir dir;
  std::vector<std::string> args = row.example ? ExampleArguments() : std::vector<std::string>{};
  args.insert(args.end(), row.args.begin(), row.args.end());
  if (!row.out.empty()) {
    args.insert(args.end(), {"--out", dir / row.out});
    if (row.previous != "<missing>") dir.Write(row.out, WithLineEnds(platform, row.previous));
    if (row.readOnly) ::chmod((dir / row.out).c_str(), 0444);
  }
  RunOptions options;
  options.platform = platform;
  if (row.example) options.workingDirectory = kExamples;
  const RunResult run = RunTarnwick(args, options);
  EXPECT_EQ(run.out, WithLineEnds(platform, Banner() + row.console));
  EXPECT_EQ(run.exitStatus, row.exitStatus);
  if (!row.out.empty()) {
    const std::string report = ReadFile(dir / row.out);
    EXPECT_EQ(report, row.report == "<missing>" ? row.report : WithLineEnds(platform, row.report));
  }
}

INSTANTIATE_TEST_SUITE_P(Linux, ConsoleRun, testing::ValuesIn(RowsOn(kLinux, kConsoleRows)),
                         RowName<ConsoleRow>);
INSTANTIATE_TEST_SUITE_P(Windows, ConsoleRun, testing::ValuesIn(RowsOn(kWindows, kConsoleRows)),
                         RowName<ConsoleRow>);

// The first lines a copy of the program prints under another file name.
struct NameRow {
  const char* name;
  std::vector<Platform> platforms;
  std::string fileName;
  std::string firstLines;
};

const std::vector<NameRow> kNameRows = {
    {"DebugBuildInLowerCase", {kWindows}, "tarnwick_debug.exe", Banner()},
    {"ReleaseBuildInUpperCase", {kWindows}, "TARNWICK_RELEASE.EXE", Banner()},
    {"OtherName", {kWindows}, "Tarnwick_Test.exe", "Tarnwick: Unknown version\n"},
};

class ProgramName : public testing::TestWithParam<std::pair<Platform, NameRow>> {};

TEST_P(ProgramName, DecidesTheBanner) {
  const auto& [platform, row] = GetParam();
  const TempDir dir;
  RunOptions options;
  options.platform = platform;
  options.executable = dir / row.fileName;
  std::filesystem::copy_file(TarnwickExecutable(), options.executable);
  const RunResult run = RunTarnwick({"--help=1"}, options);
  const std::string expected = WithLineEnds(platform, row.firstLines);
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_EQ(run.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramName, testing::ValuesIn(RowsOn(kWindows, kNameRows)),
                         RowName<NameRow>);

// Rows of one platform alone, each a test of its own shape.
class WindowsRun : public testing::TestWithParam<Platform> {};

// The path wine gives a Linux path: drive Z: holds the Linux root.
std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

// The 259-character path limit, as README.txt states it: a path of 259 characters reaches its
// file, a longer one does not, for --out, --hpn and --swnr alike; a path is counted as written,
// so a relative one reaches its file even where the current folder makes its full path longer.
TEST_P(WindowsRun, PathsReachTheirFilesUpTo259Characters) {
  const Platform platform = GetParam();
  const TempDir dir;
  const std::string deep = dir / std::string(100, 'd') + "/" + std::string(100, 'd');
  std::filesystem::create_directories(deep);
  // The path in `deep` whose Windows form is `length` characters long, of `letter`s.
  const auto pathOf = [&deep](std::size_t length, char letter) {
    return deep + "/" + std::string(length - WindowsPath(deep).size() - 1, letter);
  };
  RunOptions options;
  options.platform = platform;

  RunResult run = RunTarnwick({"--hbn", "APP", "--out", WindowsPath(pathOf(259, 'r'))}, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(pathOf(259, 'r')).rfind(WithLineEnds(platform, kReportHead), 0), 0U);

  RunOptions inDeep = options;
  inDeep.workingDirectory = deep;
  const std::string relative = std::filesystem::path(pathOf(300, 'l')).filename().string();
  run = RunTarnwick({"--hbn", "APP", "--out", relative}, inDeep);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(pathOf(300, 'l')).rfind(WithLineEnds(platform, kReportHead), 0), 0U);

  run = RunTarnwick({"--hbn", "APP", "--out", WindowsPath(pathOf(300, 'r'))}, options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, WithLineEnds(platform, Banner() + "Could not open output file!\n"));

  std::filesystem::copy_file(kExamples + "/app_v2.hex", pathOf(300, 'h'));
  std::filesystem::copy_file(kExamples + "/app_v2_cfg.h", pathOf(300, 'c'));
  const RunResult beyondTheLimit = RunTarnwick(
      {"--hpn", WindowsPath(pathOf(300, 'h')), "--swnr", WindowsPath(pathOf(300, 'c'))}, options);
  const RunResult missing =
      RunTarnwick({"--hpn", dir / "missing.hex", "--swnr", dir / "missing_cfg.h"}, options);
  EXPECT_EQ(beyondTheLimit.out, missing.out);
  EXPECT_EQ(beyondTheLimit.exitStatus, 0);
}

// The banner reads the version information of the program's file wherever it lies: a path longer
// than Windows' 260 characters is no limit.
TEST_P(WindowsRun, BannerShowsTheVersionAtAnyDepth) {
  const Platform platform = GetParam();
  const TempDir dir;
  const std::string deep =
      dir / std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(120, 'f');
  std::filesystem::create_directories(deep);
  RunOptions options;
  options.platform = platform;
  options.executable = deep + "/Tarnwick.exe";
  ASSERT_GT(WindowsPath(options.executable).size(), 360U);
  std::filesystem::copy_file(TarnwickExecutable(), options.executable);
  const RunResult run = RunTarnwick({"--help=1"}, options);
  const std::string expected = WithLineEnds(platform, Banner());
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_EQ(run.exitStatus, 0);
}

// A report that a viewer holds open, as fopen(name, "r") opens it, is written all the same.
TEST_P(WindowsRun, ReportHeldOpenByAViewerIsWritten) {
  const Platform platform = GetParam();
  const TempDir dir;
  const std::string viewed = dir.Write("viewed.html", WithLineEnds(platform, "previous report\n"));
  RunOptions viewerOptions;
  viewerOptions.platform = platform;
  viewerOptions.executable = TARNWICK_WINDOWS_VIEWER;
  auto viewer = std::async(std::launch::async, [&] {
    return RunTarnwick({viewed, dir / "ready", dir / "release"}, viewerOptions);
  });
  const auto deadline = std::chrono::steady_clock::now() + test::kHangGuard;
  while (!std::filesystem::exists(dir / "ready") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "ready")) << "the viewer did not open the file";

  std::vector<std::string> args = ExampleArguments();
  args.insert(args.end(), {"--out", viewed});
  RunOptions options;
  options.platform = platform;
  options.workingDirectory = kExamples;
  const RunResult run = RunTarnwick(args, options);
  dir.Write("release", "");
  EXPECT_EQ(viewer.get().exitStatus, 0);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(viewed), WithLineEnds(platform, kExampleReport));
}

// A sparse old report of 30 GB is replaced: the tail it loses is too long to keep in memory, and
// is not kept.
TEST_P(WindowsRun, SparseOldReportOfThirtyGigabytesIsReplaced) {
  const Platform platform = GetParam();
  const TempDir dir;
  const std::string target = dir.Write("report.html", "an old report, then a hole");
  std::filesystem::resize_file(target, std::uintmax_t{30} << 30);
  RunOptions options;
  options.platform = platform;
  const RunResult run = RunTarnwick({"--hbn", "APP", "--out", WindowsPath(target)}, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(target).rfind(WithLineEnds(platform, kReportHead), 0), 0U);
  EXPECT_LT(std::filesystem::file_size(target), 4096U);
}

// The zip unpacks into one folder of its own, named as the zip (Tarnwick-<version>-win64).
// README.txt's example, run as written by the unzipped Tarnwick.exe in that folder, with the
// example's files that the zip holds, gives the example's report; README.txt ends every line in
// CR LF.
TEST_P(WindowsRun, ReadmeExampleRunsFromTheUnzippedFolder) {
  const Platform platform = GetParam();
  const TempDir dir;
  RunOptions unzip;
  unzip.executable = "/usr/bin/unzip";
  ASSERT_EQ(RunTarnwick({"-q", TARNWICK_WINDOWS_ZIP, "-d", dir.path()}, unzip).exitStatus, 0);
  const std::string folderName = std::filesystem::path(TARNWICK_WINDOWS_ZIP).stem().string();
  ASSERT_EQ(Entries(dir.path()), std::vector<std::string>{folderName});
  const std::string folder = dir / folderName;
  const std::string readme = ReadFile(folder + "/README.txt");
  std::string readmeWithLf = readme;
  readmeWithLf.erase(std::remove(readmeWithLf.begin(), readmeWithLf.end(), '\r'),
                     readmeWithLf.end());
  EXPECT_EQ(readme, WithLineEnds(platform, readmeWithLf));

  // The example: the command that starts with the program's name and the example's label, with
  // the lines it continues with " ^", split into words as cmd.exe splits them (double quotes hold
  // spaces).
  const std::size_t first = readmeWithLf.find("Tarnwick.exe --hbn APP_V2 ");
  ASSERT_NE(first, std::string::npos) << "README.txt shows no example";
  std::string command;
  for (std::size_t begin = first; begin != std::string::npos;) {
    const std::size_t end = readmeWithLf.find('\n', begin);
    const std::string line =
        readmeWithLf.substr(begin, end == std::string::npos ? end : end - begin);
    const bool continued = line.size() >= 2 && line.compare(line.size() - 2, 2, " ^") == 0;
    command += (continued ? line.substr(0, line.size() - 2) : line) + " ";
    begin = continued && end != std::string::npos ? end + 1 : std::string::npos;
  }
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool inWord = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  ASSERT_GE(words.size(), 1U);
  ASSERT_EQ(words[0], "Tarnwick.exe");

  RunOptions options;
  options.platform = platform;
  options.executable = folder + "/" + words[0];
  options.workingDirectory = folder;
  const RunResult run = RunTarnwick({words.begin() + 1, words.end()}, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, WithLineEnds(platform, Banner() + kExampleSizeLines));
  EXPECT_EQ(ReadFile(folder + "/report.html"), WithLineEnds(platform, kExampleReport));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsRun, testing::Values(kWindows),
                         [](const auto& info) { return PlatformName(info.param); });

// A small tmpfs mounted on a folder for the life of the object; mounting takes root. The mount
// is seen by wine's server, which does the program's file work.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : path(folder) {
    std::filesystem::create_directory(path);
    mounted = ::mount("tarnwick-full", path.c_str(), "tmpfs", 0, "size=128k") == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount(path.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted; }

 private:
  std::string path;
  bool mounted = false;
};

// A nearly full disk: a report that does not fit leaves an old report byte for byte and no new
// file. Wine extends a file without allocating it, so the write itself meets the full disk, in
// the middle of the old report: only the bytes kept before it can bring that back.
class WindowsDeliveryAsRoot : public testing::TestWithParam<Platform> {};

TEST_P(WindowsDeliveryAsRoot, ReportThatDoesNotFitOnANearlyFullDiskLeavesTheOldReport) {
  const Platform platform = GetParam();
  const TempDir dir;
  const std::string full = dir / "full";
  const SmallDisk disk(full);
  ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs takes root";
  const std::string previous = WithLineEnds(platform, kExampleReport);
  {
    std::ofstream(full + "/report.html", std::ios::binary) << previous;
    // Everything but 8 KiB taken; the report, some 20 KB, does not fit.
    std::ofstream filler(full + "/filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  std::filesystem::resize_file(full + "/filler",
                               std::filesystem::file_size(full + "/filler") - 8192);

  RunOptions options;
  options.platform = platform;
  const std::string longLabel(20000, 'L');
  for (const std::string& target : {full + "/report.html", full + "/new.html"}) {
    const RunResult run = RunTarnwick({"--hbn", longLabel, "--out", WindowsPath(target)}, options);
    EXPECT_EQ(run.exitStatus, 1) << target;
    EXPECT_EQ(run.out, WithLineEnds(platform, Banner() + "Could not write output file!\n"))
        << target;
  }
  EXPECT_EQ(ReadFile(full + "/report.html"), previous);
  EXPECT_EQ(Entries(full), (std::vector<std::string>{"filler", "report.html"}));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsDeliveryAsRoot, testing::Values(kWindows),
                         [](const auto& info) { return PlatformName(info.param); });

}  // namespace
}  // namespace tarnwick::e2e
