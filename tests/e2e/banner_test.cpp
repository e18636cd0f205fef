// The banner that opens every run, under the names the program may be installed as and at any
// depth of the file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "system/file_descriptor.h"
#include "system/write_all.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

const std::string kFallback = "Tarnwick: Unknown version\n";

// A directory open for calls that name files relative to it, so that it may lie deeper than a
// path can name.
class OpenDirectory {
 public:
  explicit OpenDirectory(const std::string& path)
      : directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
    if (!directory.IsOpen()) throw std::runtime_error("cannot open " + path);
  }
  OpenDirectory(const OpenDirectory& parent, const std::string& name)
      : directory(::openat(parent.directory.Get(), name.c_str(), O_RDONLY | O_DIRECTORY)) {
    if (!directory.IsOpen()) throw std::runtime_error("cannot open " + name);
  }

  // Makes the directory `name` inside this one.
  void MakeDirectory(const std::string& name) const {
    if (::mkdirat(directory.Get(), name.c_str(), 0700) != 0)
      throw std::runtime_error("cannot make " + name);
  }
  // Copies the built program to `name`, executable.
  void CopyProgram(const std::string& name) const {
    const system::FileDescriptor from(::open(TarnwickExecutable().c_str(), O_RDONLY));
    system::FileDescriptor to(
        ::openat(directory.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0700));
    struct stat source = {};
    bool copied = from.IsOpen() && to.IsOpen() && ::fstat(from.Get(), &source) == 0;
    for (off_t offset = 0; copied && offset < source.st_size;) {
      copied = ::sendfile(to.Get(), from.Get(), &offset,
                          static_cast<std::size_t>(source.st_size - offset)) > 0;
    }
    if (!to.Close() || !copied) throw std::runtime_error("cannot copy the program to " + name);
  }
  // Makes `name` a symbolic link to `target`.
  void Link(const std::string& name, const std::string& target) const {
    if (::symlinkat(target.c_str(), directory.Get(), name.c_str()) != 0) {
      throw std::runtime_error("cannot link " + name);
    }
  }
  // Writes `text` to `name`, executable.
  void WriteExecutable(const std::string& name, const std::string& text) const {
    system::FileDescriptor file(
        ::openat(directory.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0700));
    const bool written = file.IsOpen() && system::WriteAll(file.Get(), text);
    if (!file.Close() || !written) throw std::runtime_error("cannot write " + name);
  }

  const system::FileDescriptor directory;
};

// The directories that cases run in: `levels` nested directories of 200-character names inside a
// fresh temporary directory, made one level at a time.
class NestedDirectory {
 public:
  explicit NestedDirectory(int levels) : path(root.path()) {
    auto current = std::make_unique<OpenDirectory>(path);
    for (int level = 0; level < levels; ++level) {
      const std::string name = std::string(196, 'd') + "-" + std::to_string(100 + level);
      current->MakeDirectory(name);
      current = std::make_unique<OpenDirectory>(*current, name);
      path += "/" + name;
    }
    innermost = std::move(current);
  }

  const TempDir root;
  std::string path;
  std::unique_ptr<OpenDirectory> innermost;
};

// Starts `started` (relative to the directory) inside `directory`.
RunResult StartIn(const NestedDirectory& directory, const std::string& started) {
  RunOptions options;
  options.workingDirectory = directory.path;
  options.executable = "./" + started;
  return RunTarnwick({}, options);
}

// What the program wrote to standard error. In a sanitized build the sanitizers' runtime, not
// the program, warns there on its own when the executable's path is too long for it to read.
std::string ProgramErrors(const std::string& err) {
#ifdef TARNWICK_SANITIZED
  const std::string runtimeWarning =
      "==WARNING: reading executable name failed with errno 36, some stack frames may not be "
      "symbolized\n";
  const std::size_t lineEnd = err.find('\n');
  const std::size_t warning = err.find(runtimeWarning);
  if (err.rfind("==", 0) == 0 && warning != std::string::npos &&
      warning + runtimeWarning.size() == lineEnd + 1) {
    return err.substr(lineEnd + 1);
  }
#endif
  return err;
}

// How the program is installed in one case: copies of it, links and directories.
struct InstalledFile {
  enum Kind { copy, link, directory } kind;
  const char* name;
  const char* target;
};

struct StartCase {
  const char* description;
  std::vector<InstalledFile> files;
  // The file started, relative to the directory of the files.
  const char* started;
  bool showsVersion;
};

const StartCase kStartCases[] = {
    {"copy named Tarnwick", {{InstalledFile::copy, "Tarnwick", ""}}, "Tarnwick", true},
    {"copy named in lower and mixed case",
     {{InstalledFile::copy, "tarnwick_DEBUG", ""}},
     "tarnwick_DEBUG",
     true},
    {"copy named in upper case",
     {{InstalledFile::copy, "TARNWICK_RELEASE", ""}},
     "TARNWICK_RELEASE",
     true},
    {"copy with a suffix", {{InstalledFile::copy, "Tarnwick.exe", ""}}, "Tarnwick.exe", false},
    {"copy named otherwise", {{InstalledFile::copy, "Tarnwick_Test", ""}}, "Tarnwick_Test", false},
    {"link named otherwise to Tarnwick",
     {{InstalledFile::copy, "Tarnwick", ""}, {InstalledFile::link, "report-tool", "Tarnwick"}},
     "report-tool",
     true},
    {"chain of links to Tarnwick_Release",
     {{InstalledFile::copy, "Tarnwick_Release", ""},
      {InstalledFile::link, "second", "Tarnwick_Release"},
      {InstalledFile::link, "first", "second"}},
     "first",
     true},
    {"link whose target lies beside it, not in the working directory",
     {{InstalledFile::directory, "bin", ""},
      {InstalledFile::copy, "bin/Tarnwick", ""},
      {InstalledFile::link, "bin/report-tool", "Tarnwick"}},
     "bin/report-tool",
     true},
    {"link through the directory above",
     {{InstalledFile::directory, "bin", ""},
      {InstalledFile::copy, "Tarnwick", ""},
      {InstalledFile::link, "bin/report-tool", "../Tarnwick"}},
     "bin/report-tool",
     true},
    {"link named Tarnwick to a copy named otherwise",
     {{InstalledFile::copy, "report-tool", ""}, {InstalledFile::link, "Tarnwick", "report-tool"}},
     "Tarnwick",
     false},
};

// Runs every start case in directories `levels` deep, whose paths are longer than
// `minimumLength` characters, each started by `start`.
void ExpectStartCasesAtDepth(int levels, std::size_t minimumLength,
                             RunResult (*start)(const NestedDirectory&,
                                                const std::string&) = StartIn) {
  for (const StartCase& c : kStartCases) {
    const NestedDirectory directory(levels);
    ASSERT_GT(directory.path.size(), minimumLength);
    for (const InstalledFile& file : c.files) {
      switch (file.kind) {
        case InstalledFile::copy:
          directory.innermost->CopyProgram(file.name);
          break;
        case InstalledFile::link:
          directory.innermost->Link(file.name, file.target);
          break;
        case InstalledFile::directory:
          directory.innermost->MakeDirectory(file.name);
          break;
      }
    }
    const RunResult run = start(directory, c.started);
    EXPECT_EQ(run.out, (c.showsVersion ? Banner() : kFallback) + kEmptyReport) << c.description;
    EXPECT_EQ(ProgramErrors(run.err), "") << c.description;
    EXPECT_EQ(run.exitStatus, 0) << c.description;
  }
}

TEST(BannerTest, NamesAndLinksDecideAtAShallowPath) { ExpectStartCasesAtDepth(0, 0); }

TEST(BannerTest, NamesAndLinksDecideAtAPathLongerThan260Characters) {
  ExpectStartCasesAtDepth(2, 260);
}

// Starts `started` (relative to the directory) inside `directory` with an empty /proc, as in a
// minimal chroot or a sandbox: an empty tmpfs mounted over it in a mount namespace of its own.
RunResult StartWithoutProc(const NestedDirectory& directory, const std::string& started) {
  return RunInMountNamespace("mount_here -t tmpfs tarnwick-test /proc; cd \"$1\"; \"./$2\"",
                             {directory.path, started});
}

TEST(BannerAsRoot, NamesAndLinksDecideWithoutProc) {
  ExpectStartCasesAtDepth(0, 0, StartWithoutProc);
}

// Too long for the kernel to name the running executable's path.
TEST(BannerTest, NamesAndLinksDecideAtAPathLongerThan4096Characters) {
  ExpectStartCasesAtDepth(21, 4096);
}

// A script named Tarnwick whose interpreter is a copy named otherwise: the process is started
// under the script's name, but the file it runs is the copy. The script's path reaches the copy
// as the value of the option its first line ends with.
TEST(BannerTest, ScriptNamedTarnwickRunningACopyNamedOtherwiseShowsTheFallbackLine) {
  const std::string report = RunTarnwick({"--hbn", "./Tarnwick"}).out.substr(Banner().size());
  for (int levels : {0, 21}) {
    const NestedDirectory directory(levels);
    directory.innermost->CopyProgram("report-tool");
    directory.innermost->WriteExecutable("Tarnwick", "#!./report-tool --hbn\n");
    const RunResult run = StartIn(directory, "Tarnwick");
    EXPECT_EQ(run.out, kFallback + report) << levels;
    EXPECT_EQ(ProgramErrors(run.err), "") << levels;
    EXPECT_EQ(run.exitStatus, 0) << levels;
  }
}

}  // namespace
}  // namespace tarnwick::e2e
