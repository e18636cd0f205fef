/*
 * Helpers for end-to-end tests of how the report is delivered: a file's status, long command
 * lines, the report without its banner, a copy of the program an ordinary user can run, waiting on
 * another process's lock, and strace command lines. Both strace builders go through one private
 * builder, which traces only the named call, injects the tampering and then appends the program
 * and its arguments. TracedProgram finds the traced program's pid in the tracer's children list.
 */
#include "delivery_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "system/file_descriptor.h"

namespace tarnwick::e2e {

struct stat StatusOf(const std::string& path) {
  // Zeroed first because the stat result is ignored, so a failed call leaves every field zero.
  struct stat status = {};
  ::stat(path.c_str(), &status);
  return status;
}

std::vector<std::string> ManyDescriptions(int count) {
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    // Two words per description; for example, i = 3 gives the value "0x10000003".
    args.insert(args.end(),
                {"--csd", "crc32 at 0x00003214 value 0x" + std::to_string(10000000 + i) +
                              " endian LITTLE resolved YES"});
  }
  return args;
}

std::string ReportOf(const std::vector<std::string>& args) {
  // The run's output starts with the banner, which is cut off here.
  return RunTarnwick(args).out.substr(Banner().size());
}

std::string CopyProgramInto(const TempDir& directory) {
  std::string program = directory / "Tarnwick";
  // copy_file's default options throw when the target exists, so each directory takes one copy.
  std::filesystem::copy_file(TarnwickExecutable(), program);
  ::chmod(program.c_str(), 0755);
  return program;
}

bool WaitUntilLockedByAnother(const std::string& path) {
  return WaitFor([&] {
    // Closed on return, which also gives back a lock the probe took.
    const system::FileDescriptor probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A failed open counts as not locked, so waiting goes on; flock fails only while another
    // process holds the lock.
    return probe.IsOpen() && ::flock(probe.Get(), LOCK_EX | LOCK_NB) != 0;
  });
}

namespace {

// strace's command line that starts the built program with `args`, `systemCall` tampered with as
// `injection` says (strace's -e inject=), the calls of `systemCall` written to `log`.
std::vector<std::string> InjectedCallWords(const std::string& systemCall,
                                           const std::string& injection,
                                           const std::vector<std::string>& args,
                                           const std::string& log) {
  // -f follows forked children, and -E sets the variable only in the traced program's environment.
  std::vector<std::string> words = {"-f",
                                    "-o",
                                    log,
                                    "-E",
                                    "ASAN_OPTIONS=detect_leaks=0",
                                    "-e",
                                    "trace=" + systemCall,
                                    "-e",
                                    "inject=" + systemCall + ":" + injection,
                                    TarnwickExecutable()};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

}  // namespace

std::vector<std::string> SlowedCallWords(const std::string& systemCall, const std::string& delay,
                                         const std::vector<std::string>& args) {
  // The trace itself is thrown away.
  return InjectedCallWords(systemCall, delay, args, "/dev/null");
}

std::vector<std::string> SignalledCallWords(const std::string& systemCall, int signal, int nth,
                                            const std::vector<std::string>& args,
                                            const std::string& log) {
  // For example, signal 15 and nth 1 give "signal=15:when=1".
  return InjectedCallWords(
      systemCall, "signal=" + std::to_string(signal) + ":when=" + std::to_string(nth), args, log);
}

pid_t TracedProgram(pid_t tracer) {
  std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) +
                         "/children");
  pid_t program = 0;
  // An empty or missing list leaves program at 0.
  children >> program;
  return program;
}

}  // namespace tarnwick::e2e
