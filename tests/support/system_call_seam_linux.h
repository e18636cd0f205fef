#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tarnwick::test {

// What happens to calls of one system call (SYS_openat, ...) made by the code under test.
struct SystemCallRule {
  long number;
  // Which call the rule acts on, counted from 1; 0 acts on every call.
  int nth;
  // The errno the call fails with, without running; 0 lets it run.
  int error = 0;
  // Runs while the call waits, before it runs or fails (swaps a file, sends a signal, ...). It
  // must not wait for anything the stopped code may hold: a lock, a pipe it would write to.
  std::function<void()> before;
};

// The `nth` call of `number` fails with `error`.
inline SystemCallRule FailCall(long number, int nth, int error) { return {number, nth, error, {}}; }

// `action` runs before the `nth` call of `number`, which then runs.
inline SystemCallRule ActBeforeCall(long number, int nth, std::function<void()> action) {
  return {number, nth, 0, std::move(action)};
}

// Runs `body` on a new thread whose calls of the system calls named by `rules` stop and are
// handled as the rules say (in their order, where several act on one call; the first error
// wins); all its other calls run as asked. The calling thread waits and handles the stopped
// calls, and returns how many calls of each named system call the body made (those of the
// thread's start and end not counted). The body gives its results back through its captures; an
// exception it or an action throws is thrown again here. Throws std::system_error, without
// running the body, where the system cannot stop calls this way (Linux before 5.5, or an
// emulator that lacks it).
std::map<long, int> RunWithSystemCallRules(const std::vector<SystemCallRule>& rules,
                                           const std::function<void()>& body);

}  // namespace tarnwick::test
