#include "system_call_seam_linux.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

#include "system/file_descriptor.h"

namespace tarnwick::test {
namespace {

// The listener's place while the body's thread is still installing its filter.
constexpr int kNotInstalledYet = INT_MIN;

// Installs, on the calling thread alone, a filter that stops each call of the system calls keyed
// in `numbers` until the listener's holder answers it. Returns the listener, or -errno.
int StopCallsOf(const std::map<long, int>& numbers) {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (const auto& entry : numbers) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(entry.first), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -errno;
  // Once a call is taken, only a fatal signal ends its wait (Linux 5.19), so that a signal cannot
  // make a call, and its action, come round twice; older systems go without.
  long listener =
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                SECCOMP_FILTER_FLAG_NEW_LISTENER | SECCOMP_FILTER_FLAG_WAIT_KILLABLE_RECV, &filter);
  if (listener < 0 && errno == EINVAL) {
    listener =
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
  }
  return listener < 0 ? -errno : static_cast<int>(listener);
}

// Answers the stopped calls that `listener` hands over, as `rules` say, counting them in
// `counts` until `bodyEnded`, until no thread is left to stop. Allocates nothing itself, so that
// it never waits for the allocator's lock that the stopped thread may hold. Returns 0, or the
// errno of a failure that leaves calls unanswered. The first exception of an action goes to
// `actionFailure`.
int AnswerCalls(int listener, const std::vector<SystemCallRule>& rules, std::map<long, int>& counts,
                const std::atomic<bool>& bodyEnded, std::exception_ptr& actionFailure) {
  for (;;) {
    pollfd ready = {listener, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if ((ready.revents & POLLIN) == 0) {
      if ((ready.revents & (POLLHUP | POLLERR)) != 0) return 0;
      continue;
    }
    seccomp_notif call = {};  // the kernel takes only a zeroed one
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
      // ENOENT: a signal ended the call's wait before it was taken.
      if (errno == EINTR || errno == ENOENT) continue;
      return errno;
    }
    seccomp_notif_resp answer = {};
    answer.id = call.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    int* count = nullptr;
    const auto counted = counts.find(call.data.nr);
    if (!bodyEnded && counted != counts.end()) {
      count = &++counted->second;
      for (const SystemCallRule& rule : rules) {
        if (rule.number != call.data.nr || (rule.nth != 0 && rule.nth != *count)) continue;
        if (rule.before) {
          try {
            rule.before();
          } catch (...) {
            if (!actionFailure) actionFailure = std::current_exception();
          }
        }
        if (rule.error != 0 && answer.flags != 0) {
          answer.flags = 0;
          answer.error = -rule.error;
        }
      }
    }
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0) {
      if (errno != ENOENT) return errno;
      // A signal ended the call's wait, unanswered: it did not run and is made again.
      if (count != nullptr) --*count;
    }
  }
}

}  // namespace

std::map<long, int> RunWithSystemCallRules(const std::vector<SystemCallRule>& rules,
                                           const std::function<void()>& body) {
  std::map<long, int> counts;
  for (const SystemCallRule& rule : rules) counts[rule.number] = 0;
  std::atomic<int> listenerOrError{kNotInstalledYet};
  std::atomic<bool> bodyEnded{false};
  std::exception_ptr bodyFailure;
  std::thread stopped([&] {
    listenerOrError = StopCallsOf(counts);
    if (listenerOrError < 0) return;
    try {
      body();
    } catch (...) {
      bodyFailure = std::current_exception();
    }
    bodyEnded = true;
  });
  // The thread stops at its first call under the filter until this one answers, so waiting
  // without a lock here costs a moment at most.
  while (listenerOrError == kNotInstalledYet) std::this_thread::yield();
  if (listenerOrError < 0) {
    stopped.join();
    throw std::system_error(-listenerOrError, std::generic_category(),
                            "cannot stop a thread's system calls (seccomp user notification, "
                            "Linux 5.5 or later, not available here)");
  }
  system::FileDescriptor listener(listenerOrError);
  std::exception_ptr actionFailure;
  const int error = AnswerCalls(listener.Get(), rules, counts, bodyEnded, actionFailure);
  // Closing the listener lets any call still stopped fail with ENOSYS, so that the thread ends.
  static_cast<void>(listener.Close());
  stopped.join();
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "answering a stopped system call");
  }
  if (bodyFailure) std::rethrow_exception(bodyFailure);
  if (actionFailure) std::rethrow_exception(actionFailure);
  return counts;
}

}  // namespace tarnwick::test
