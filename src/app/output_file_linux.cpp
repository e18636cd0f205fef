#include "app/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/lock_wait.h"
#include "system/file_descriptor.h"
#include "system/follow_links.h"
#include "system/running_program.h"
#include "system/same_file.h"
#include "system/undo_copy.h"
#include "system/write_all.h"

namespace tarnwick {
namespace {

using system::FileDescriptor;
using Deadline = std::chrono::steady_clock::time_point;

// The permission bits a plain create asks for; the umask (or a folder's default ACL) takes its
// share off.
constexpr mode_t kCreateMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// Flags of every open of the report: not as the controlling terminal, not into programs started
// later, and always as a create, so that the kernel's protection of files and FIFOs that another
// user planted in a shared sticky folder applies, as it does to a shell's `>`.
constexpr int kOpenFlags = O_NOCTTY | O_CLOEXEC | O_CREAT;

// The signals that end a run from outside: every one whose default action ends the process, but
// SIGKILL and SIGSTOP, which cannot be held, and the ones a fault raises in the running code.
// glibc leaves its own internal signals out of a full set.
sigset_t EndingSignals() {
  sigset_t ending;
  ::sigfillset(&ending);
  for (const int kept : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
                         SIGABRT, SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU}) {
    ::sigdelset(&ending, kept);
  }
  return ending;
}

// Whether one of the ending signals waits to be delivered and would act once released; one the
// run ignores (SIGPIPE, SIGXFSZ, SIGHUP under nohup) does not count.
bool EndingSignalPending() {
  const sigset_t ending = EndingSignals();
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (int number = 1; number <= SIGRTMAX; ++number) {
    struct sigaction action = {};
    if (::sigismember(&ending, number) == 1 && ::sigismember(&pending, number) == 1 &&
        ::sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      return true;
    }
  }
  return false;
}

// Holds the ending signals while it lives; on its end, one that came in the meantime takes effect
// as it would have. Never alive across an open that may block (an existing FIFO or device), so
// that such a run can still be ended.
class HeldSignals {
 public:
  HeldSignals() {
    const sigset_t ending = EndingSignals();
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous{};
};

// The running program's own file, which the run must never overwrite: not every kernel refuses to
// open it for writing. Its paths are taken before any file is created, since nothing may be
// allocated once one is.
class RunningProgram {
 public:
  bool Is(int fd) const {
    // Without /proc, the path the program was started with still names it.
    return system::IsFileOf(fd, link) || system::IsFileOf(fd, started);
  }

 private:
  std::string link = system::kRunningProgramLink;
  std::string started = system::StartedPath();
};

// The file opened for the report.
struct OpenedFile {
  FileDescriptor fd;
  // Where the file this run created lies (the name itself, or the end of its dangling link);
  // empty when it found the file there.
  std::string createdPath;
  // Opened for reading too, so that what the report overwrites can be kept and put back.
  bool readable = false;
};

// Opens `name` for reading and writing through its dangling link, creating the file at the link's
// end under the system's rules for following links. Whether this run made it is known from the
// link's end before the open; the signals are held while a file may be made.
OpenedFile CreateThroughLink(const std::string& name, std::optional<HeldSignals>& held) {
  OpenedFile opened;
  std::optional<std::string> target = system::FollowLinks(name);
  struct stat existing = {};
  const bool targetMissing = target && ::lstat(target->c_str(), &existing) != 0 && errno == ENOENT;
  // Nothing but a regular file can be made here, and a FIFO put there meanwhile opens read-write
  // without waiting: holding the signals cannot keep the run from ending.
  if (targetMissing) held.emplace();
  opened.fd = FileDescriptor(::open(name.c_str(), O_RDWR | kOpenFlags, kCreateMode));
  opened.readable = opened.fd.IsOpen();
  if (opened.fd.IsOpen() && targetMissing) opened.createdPath = std::move(*target);
  return opened;
}

// Opens `name` for writing without cutting it, creating it where it is missing. The exclusive
// create comes first, with the signals held: it cannot wait, and it tells whether this run made
// the file. Then the name's type decides: an existing regular file is opened read-write for the
// undo (write-only where only that is allowed), anything else write-only, since a FIFO opened
// read-write would have this run as its own reader. The signals are held where `held` says.
OpenedFile OpenForWriting(const std::string& name, std::optional<HeldSignals>& held) {
  OpenedFile opened;
  // Taken before the create: nothing is allocated once the file exists.
  std::string path = name;
  held.emplace();
  opened.fd = FileDescriptor(::open(name.c_str(), O_RDWR | kOpenFlags | O_EXCL, kCreateMode));
  const int createError = errno;
  if (opened.fd.IsOpen()) {
    opened.createdPath = std::move(path);
    opened.readable = true;
    return opened;
  }
  held.reset();
  if (createError != EEXIST) {
    errno = createError;
    return opened;
  }
  struct stat named = {};
  if (::stat(name.c_str(), &named) != 0) {
    // A dangling link, or a file gone again since the create.
    if (errno == ENOENT) return CreateThroughLink(name, held);
    return opened;
  }
  if (!S_ISREG(named.st_mode)) {
    opened.fd = FileDescriptor(::open(name.c_str(), O_WRONLY | kOpenFlags, kCreateMode));
    return opened;
  }
  opened.fd = FileDescriptor(::open(name.c_str(), O_RDWR | kOpenFlags, kCreateMode));
  opened.readable = opened.fd.IsOpen();
  if (!opened.fd.IsOpen() && errno == EACCES) {
    opened.fd = FileDescriptor(::open(name.c_str(), O_WRONLY | kOpenFlags, kCreateMode));
  }
  return opened;
}

// Takes the exclusive lock that runs writing one file take turns with, waiting for it until
// `deadline`, or until an ending signal is pending: the lock is tried once before that is looked
// at, so that a run that can have the lock finishes first. True when the lock is held, and on a
// file system without locks, which is written without.
bool LockExclusively(int fd, Deadline deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == ENOLCK) return true;
    if ((errno != EWOULDBLOCK && errno != EINTR) || EndingSignalPending() ||
        std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(kLockRetryInterval);
  }
  return true;
}

// Removes the file this run created when it is still as created (empty), still at the path it
// was created at, and locked by this run (or on a file system without locks): never a file
// another run holds or has written to.
void RemoveIfOwn(const OpenedFile& file) {
  const int fd = file.fd.Get();
  struct stat status = {};
  if (file.createdPath.empty() || ::fstat(fd, &status) != 0 || status.st_size != 0) return;
  // A lock this open file already holds is taken again at once.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK) return;
  if (system::IsFileOf(fd, file.createdPath)) ::unlink(file.createdPath.c_str());
}

// Whether a file-size limit keeps the file from growing to `size` bytes.
bool ExceedsFileSizeLimit(off_t size) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(size) > limit.rlim_cur;
}

// What became of reserving the new size.
enum class Reservation { reserved, unsupported, refused };

// Reserves the space of `size` bytes at the start of the file, so that a full disk or a quota
// shows before anything is overwritten. fallocate itself rather than posix_fallocate, whose
// fallback writes the file.
Reservation Reserve(int fd, off_t size) {
  if (size == 0) return Reservation::reserved;
  while (::fallocate(fd, 0, 0, size) != 0) {
    if (errno == EOPNOTSUPP) return Reservation::unsupported;
    if (errno != EINTR) return Reservation::refused;
  }
  return Reservation::reserved;
}

// Waits until what was written is on the disk, so that a write error a file system reports only
// then (NFS does at close) still shows while the run can undo. A file that has nothing to
// synchronise (EINVAL) is done.
bool Synchronise(int fd) { return ::fdatasync(fd) == 0 || errno == EINVAL; }

// Writes `text` over the regular file, locked by this run, whole or not at all: on any failure
// after the first change the bytes it overwrote are put back and the file is cut to its old
// length. A file the run may write but not read is written without that undo.
WriteResult OverwriteLockedFile(const OpenedFile& file, std::string_view text) {
  const int fd = file.fd.Get();
  // Read with the lock held: another run may have changed it while this one waited.
  struct stat status = {};
  const off_t newSize = static_cast<off_t>(text.size());
  if (::fstat(fd, &status) != 0 || ExceedsFileSizeLimit(newSize)) {
    RemoveIfOwn(file);
    return WriteResult::notWritten;
  }
  const off_t oldSize = status.st_size;
  // Only now is the old length known. Allocated before the first change, and nothing for a file
  // this run created and still finds empty.
  system::UndoCopy undo;
  if (file.readable &&
      !undo.Keep(fd, static_cast<std::uint64_t>(oldSize), static_cast<std::uint64_t>(newSize))) {
    return WriteResult::notWritten;
  }

  const Reservation reservation = Reserve(fd, newSize);
  if (reservation == Reservation::refused) {
    // A failed reservation may leave blocks behind the old end (ext4): cut them off.
    [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
    RemoveIfOwn(file);
    return WriteResult::notWritten;
  }
  // Where nothing could be reserved, the write may still fail late: it is synchronised before
  // the lock goes, and the file is cut to the report's length only once all of it is in.
  const bool synchronise = reservation == Reservation::unsupported;
  if (system::WriteAll(fd, text) && (!synchronise || Synchronise(fd)) &&
      ::ftruncate(fd, newSize) == 0) {
    return WriteResult::written;
  }
  if (file.readable) {
    undo.PutBack(fd);
    if (synchronise) Synchronise(fd);
  }
  RemoveIfOwn(file);
  return WriteResult::notWritten;
}

// With standard output or error closed, the report's descriptor may have taken one of their
// numbers: what the run prints later must not land in the report. False when it cannot move.
bool MoveAboveStandardStreams(OpenedFile& file) {
  if (file.fd.Get() > STDERR_FILENO) return true;
  FileDescriptor moved(::fcntl(file.fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (!moved.IsOpen()) return false;
  file.fd = std::move(moved);
  return true;
}

}  // namespace

bool IsStandardOutput(const std::string& name) { return system::IsFileOf(STDOUT_FILENO, name); }

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  const RunningProgram program;
  // One wait for the lock, however often the name is opened again.
  const Deadline deadline = std::chrono::steady_clock::now() + kLockTimeout;
  // Declared before the file: a signal held here takes effect only after the file is closed and
  // the clean-up is done, and it ends the run itself.
  std::optional<HeldSignals> held;
  for (int reopened = 0; reopened <= kReopenLimit; ++reopened) {
    // The next open may wait for ever (a FIFO put at the name): not with the signals held.
    held.reset();
    OpenedFile file = OpenForWriting(name, held);
    if (!file.fd.IsOpen()) return WriteResult::notOpened;
    if (!MoveAboveStandardStreams(file)) {
      RemoveIfOwn(file);
      return WriteResult::notOpened;
    }
    if (program.Is(file.fd.Get())) return WriteResult::notOpened;

    struct stat status = {};
    if (::fstat(file.fd.Get(), &status) != 0) {
      RemoveIfOwn(file);
      return WriteResult::notWritten;
    }
    if (!S_ISREG(status.st_mode)) {
      // Opened read-write, it was a regular file a moment ago: another process swapped it.
      if (file.readable) continue;
      return system::WriteAll(file.fd.Get(), text) && file.fd.Close() ? WriteResult::written
                                                                      : WriteResult::notWritten;
    }
    if (!held) held.emplace();
    // A file another process holds is never taken from it, not even after the wait.
    if (!LockExclusively(file.fd.Get(), deadline)) return WriteResult::notWritten;
    // While this run waited, the name may have come to lead to another file: the report goes
    // where the name leads, and a file no name leads to is not reported as written.
    if (!system::IsFileOf(file.fd.Get(), name)) continue;
    const WriteResult result = OverwriteLockedFile(file, text);
    if (!file.fd.Close()) return WriteResult::notWritten;
    return result;
  }
  return WriteResult::notOpened;
}

}  // namespace tarnwick
