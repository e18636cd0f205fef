#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report_text.h"
#include "temp_dir.h"
#include "usage_text.h"

namespace tarnwick::e2e {

using test::TempDir;

// What one run of the program left behind.
struct RunResult {
  std::string out;
  std::string err;
  // The exit status as a shell sees it; 128 + N when killed by signal N, -1 when it timed out.
  int exitStatus = -1;
};

// The system a program of the build runs on: Linux directly, Windows under wine.
enum class Platform { kLinux, kWindows };

// "Linux" or "Windows": the instantiation name of a table's rows for that platform, by which CTest
// picks the rows that the program under test runs.
const char* PlatformName(Platform platform);

// `text` with its lines ended as a console program of `platform` ends them: LF, or CR LF.
std::string WithLineEnds(Platform platform, const std::string& text);

struct RunOptions {
  // The program to start; the program under test unless a test wants a copy or link under
  // another name.
  std::string executable;
  // Where the program runs: a Windows program starts under wine (cmake/wine-run), which needs
  // more time to start.
  Platform platform = Platform::kLinux;
  // Where standard output goes; empty: captured into RunResult::out.
  std::string stdoutPath;
  // A descriptor of the test's own to hand to the program as its standard output (the write end
  // of a pipe, say); -1: stdoutPath decides.
  int stdoutFd = -1;
  // Starts the program with its standard output closed.
  bool stdoutClosed = false;
  // The directory the program starts in; empty: the test's own. It may be deeper than a path can
  // name: the program gets there one directory at a time.
  std::string workingDirectory;
  // Resource limits (RLIMIT_STACK, RLIMIT_FSIZE, RLIMIT_AS, ...) set for the program alone.
  std::vector<std::pair<int, rlim_t>> limits;
  // The user and group the program runs as, without supplementary groups: an ordinary user where
  // the tests run as root. Unset: the test's own.
  struct User {
    uid_t uid;
    gid_t gid;
  };
  std::optional<User> user;
  // Called with the program's process id while it runs, before it is waited for.
  std::function<void(pid_t)> whileRunning;
};

// Starts the program with `args` as a user would, standard input closed to /dev/null, and waits
// for it (at most 20 seconds, 120 under wine, so that a hang fails the test instead of stalling
// the suite).
RunResult RunTarnwick(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs `script` with `sh -e` in a mount namespace of its own, "$@" being `args`; the script mounts
// with `mount_here` (mount's own arguments), which unmounts again when the script ends. Where the
// root is no mount point of its own (a chroot), the namespace cannot be made private and a mount
// would also be seen outside: that is why every mount is undone.
RunResult RunInMountNamespace(const std::string& script, const std::vector<std::string>& args);

// The program under test: the one CTest names in TARNWICK_PROGRAM (the Linux build's Tarnwick,
// or Tarnwick.exe of the Windows build for the Windows rows).
std::string TarnwickExecutable();

// Whether `program`, a 64-bit ELF file, is linked statically: it names no program interpreter
// (dynamic loader) that would load libraries into it.
bool IsStaticallyLinked(const std::string& program);

// Lines that every run prints first.
std::string Banner();

// A table of rows holds structs with a `name` (the row's test name) and `platforms` (those it
// holds on). Its test is instantiated twice, as Linux with RowsOn(kLinux, table) and as Windows
// with RowsOn(kWindows, table), each named by RowName.

// `rows` that hold on `platform`, each with the platform it is run on.
template <typename Row>
std::vector<std::pair<Platform, Row>> RowsOn(Platform platform, const std::vector<Row>& rows) {
  std::vector<std::pair<Platform, Row>> selected;
  for (const Row& row : rows) {
    const auto& on = row.platforms;
    if (std::find(on.begin(), on.end(), platform) != on.end()) selected.emplace_back(platform, row);
  }
  return selected;
}

// A row's test name: its own name.
template <typename Row>
std::string RowName(const testing::TestParamInfo<std::pair<Platform, Row>>& info) {
  return info.param.second.name;
}

// Short names for the tables' `platforms`.
inline constexpr Platform kLinux = Platform::kLinux;
inline constexpr Platform kWindows = Platform::kWindows;

using test::kChecksumsSection;
using test::kEmptyReport;
using test::kReportHead;
using test::kUsage;
using test::ReadFile;
using test::ResolvedBlock;
using test::UnresolvedBlock;

}  // namespace tarnwick::e2e
