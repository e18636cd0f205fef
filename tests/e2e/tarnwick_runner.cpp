/*
 * Starts a program of the build as a child process and collects what it leaves behind. RunTarnwick
 * builds the argument list (wine-run first for a Windows program), forks, and in the child points
 * standard input at /dev/null, standard output at a capture file, a given descriptor or nowhere,
 * and standard error at a capture file, walks to the working directory step by step, applies
 * limits and the user, then execs. The parent waits with a deadline and reads the capture files
 * back. RunInMountNamespace reuses RunTarnwick with unshare as the program, and the other helpers
 * give the banner, line ends, platform names and an ELF check.
 */
#include "tarnwick_runner.h"

#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "system/file_descriptor.h"
#include "version/build_date.h"
#include "version/version_strings.h"

namespace tarnwick::e2e {
namespace {

// Points `target` (0, 1 or 2) of the child at `path`; only async-signal-safe calls, as it runs
// between fork and exec.
void Redirect(int target, const char* path, int flags) {
  const system::FileDescriptor file(::open(path, flags, 0600));
  // On a failed open or dup2 the child exits 127, the status a shell gives for a program it could
  // not start, so the run fails instead of writing somewhere else.
  if (!file.IsOpen() || ::dup2(file.Get(), target) < 0) ::_exit(127);
}

// The names to pass to chdir, one after the other, to reach `directory`: one per component, so
// that no single call names a path longer than the system allows.
std::vector<std::string> DirectorySteps(const std::string& directory) {
  std::vector<std::string> steps;
  if (directory.empty()) return steps;
  // An absolute path starts at the root; an empty directory gives no steps, and the child stays in
  // the test's own directory.
  if (directory[0] == '/') steps.emplace_back("/");
  for (std::size_t begin = 0; begin < directory.size();) {
    std::size_t end = directory.find('/', begin);
    if (end == std::string::npos) end = directory.size();
    // Empty components from doubled, leading or trailing slashes are skipped: "/a//b/" gives "/",
    // "a", "b".
    if (end > begin) steps.push_back(directory.substr(begin, end - begin));
    begin = end + 1;
  }
  return steps;
}

// Polls every millisecond without blocking; past the deadline it kills and reaps the child, so no
// zombie stays, and returns -1.
int WaitWithTimeout(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by signal 11 gives 139, as a shell would report it.
  return 128 + WTERMSIG(status);
}

}  // namespace

std::string TarnwickExecutable() {
  const char* const program = std::getenv("TARNWICK_PROGRAM");
  if (program == nullptr || *program == '\0') {
    throw std::runtime_error("TARNWICK_PROGRAM names no program: run the tests through CTest");
  }
  return program;
}

bool IsStaticallyLinked(const std::string& program) {
  std::ifstream file(program, std::ios::binary);
  Elf64_Ehdr header = {};
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) {
    throw std::runtime_error(program + " is no ELF program");
  }
  // Each program header lies at e_phoff + index * e_phentsize; a PT_INTERP entry names a dynamic
  // loader, and a file with no program headers counts as static.
  for (int index = 0; index < header.e_phnum; ++index) {
    Elf64_Phdr segment = {};
    file.seekg(
        static_cast<std::streamoff>(header.e_phoff + index * std::size_t{header.e_phentsize}));
    if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) {
      throw std::runtime_error(program + ": its program headers cannot be read");
    }
    if (segment.p_type == PT_INTERP) return false;
  }
  return true;
}

const char* PlatformName(Platform platform) {
  return platform == Platform::kWindows ? "Windows" : "Linux";
}

std::string WithLineEnds(Platform platform, const std::string& text) {
  if (platform == Platform::kLinux) return text;
  std::string ended;
  // Only a capacity guess of one line end per 16 characters; the result does not depend on it.
  ended.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') ended += '\r';
    ended += c;
  }
  return ended;
}

RunResult RunInMountNamespace(const std::string& script, const std::vector<std::string>& args) {
  // mount_here keeps the last argument, the mount point, at the front of the list, so the EXIT
  // trap unmounts in reverse order of mounting.
  static const std::string kPrelude = R"(mount --make-rprivate / 2>/dev/null || true
mounted=
trap 'for m in $mounted; do umount "$m"; done' EXIT
mount_here() { mount "$@"; eval "mounted=\"\${$#} \$mounted\""; }
)";
  std::vector<std::string> words = {"-m", "--propagation",   "unchanged", "sh", "-e",
                                    "-c", kPrelude + script, "sh"};
  words.insert(words.end(), args.begin(), args.end());
  RunOptions options;
  options.executable = "/usr/bin/unshare";
  return RunTarnwick(words, options);
}

std::string Banner() {
  return std::string(kFileDescription) + " Version " + kProductVersion + " from " + kBuildDate +
         "\n" + kLegalNotice + "\n";
}

RunResult RunTarnwick(const std::vector<std::string>& args, const RunOptions& options) {
  const TempDir capture;
  const std::string outPath = options.stdoutPath.empty() ? capture / "stdout" : options.stdoutPath;
  const std::string errPath = capture / "stderr";
  const std::string executable =
      options.executable.empty() ? TarnwickExecutable() : options.executable;

  // A Windows program is the first argument of wine-run.
  const bool underWine = options.platform == Platform::kWindows;
  static const std::string kWineRun = std::string(TARNWICK_SOURCE_DIR) + "/cmake/wine-run";
  const std::string& started = underWine ? kWineRun : executable;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(started.c_str()));
  if (underWine) argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The steps and argv are built before fork, so the child only calls async-signal-safe functions.
  const std::vector<std::string> steps = DirectorySteps(options.workingDirectory);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    Redirect(0, "/dev/null", O_RDONLY);
    if (options.stdoutClosed) {
      ::close(1);
    } else if (options.stdoutFd >= 0) {
      if (::dup2(options.stdoutFd, 1) < 0) ::_exit(127);
    } else {
      Redirect(1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    }
    Redirect(2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    // The redirects open their files before chdir, so a relative stdoutPath is taken from the
    // test's directory.
    for (const std::string& step : steps) {
      if (::chdir(step.c_str()) != 0) ::_exit(127);
    }
    for (const auto& [resource, value] : options.limits) {
      // Soft and hard limit are equal, so the program cannot raise either.
      const rlimit limit = {value, value};
      if (::setrlimit(resource, &limit) != 0) ::_exit(127);
    }
    // Groups are dropped and the gid set before setuid, since an ordinary user may no longer
    // change them.
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(options.user->gid) != 0 ||
                         ::setuid(options.user->uid) != 0)) {
      ::_exit(127);
    }
    ::execv(started.c_str(), argv.data());
    ::_exit(127);
  }

  if (options.whileRunning) options.whileRunning(pid);
  RunResult result;
  result.exitStatus = WaitWithTimeout(pid, std::chrono::seconds(underWine ? 120 : 20));
  // Output is read back only when it was captured into outPath; otherwise out stays empty.
  if (options.stdoutPath.empty() && options.stdoutFd < 0 && !options.stdoutClosed) {
    result.out = ReadFile(outPath);
  }
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace tarnwick::e2e
