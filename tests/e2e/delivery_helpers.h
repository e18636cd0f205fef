#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {

// Status of `path`; all zero when it cannot be had.
struct stat StatusOf(const std::string& path);

// Command-line words for `count` checksum descriptions: a report of about 800 bytes each.
std::vector<std::string> ManyDescriptions(int count);

// The report that the run with `args` writes to standard output.
std::string ReportOf(const std::vector<std::string>& args);

// An ordinary user (uid and gid 1500) unless said otherwise: the tests run as root.
constexpr uid_t kUser = 1500;

// Copies the built program into `directory` as Tarnwick, executable by anyone: the build tree may
// lie where an ordinary user cannot reach it (under /root, say).
std::string CopyProgramInto(const TempDir& directory);

// Waits until `condition` holds; false when it still does not after test::kHangGuard.
template <typename Condition>
bool WaitFor(const Condition& condition) {
  const auto deadline = std::chrono::steady_clock::now() + test::kHangGuard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until another process holds the lock of the file at `path`, as WaitFor does.
bool WaitUntilLockedByAnother(const std::string& path);

// strace's command line that starts the built program with `args`, every call of `systemCall`
// slowed as `delay` says (strace's "delay_enter=MICROSECONDS" or "delay_exit=MICROSECONDS"); run
// it with /usr/bin/strace as the executable. strace ends as the program ends, by the same exit
// status or signal. (The sanitizers' leak checker cannot work under a tracer, and is left out.)
std::vector<std::string> SlowedCallWords(const std::string& systemCall, const std::string& delay,
                                         const std::vector<std::string>& args);

// strace's command line that starts the built program with `args` and sends it `signal` as it
// enters its `nth` call of `systemCall`: at that very call, whatever the machine's speed. The
// calls of `systemCall` are written to `log`, one a line. Run it as SlowedCallWords' is run.
std::vector<std::string> SignalledCallWords(const std::string& systemCall, int signal, int nth,
                                            const std::vector<std::string>& args,
                                            const std::string& log = "/dev/null");

// The program that strace, running as `tracer`, started: its only child; 0 when there is none.
pid_t TracedProgram(pid_t tracer);

}  // namespace tarnwick::e2e
