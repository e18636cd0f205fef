#include "app/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <utility>

#include "app/lock_wait.h"
#include "system/file_descriptor.h"
#include "system/follow_links.h"
#include "system/running_program.h"
#include "system/same_file.h"
#include "system/write_all.h"

namespace tarnwick {
namespace {

using system::FileDescriptor;

// The permission bits a plain create asks for; the umask (or a folder's default ACL) takes its
// share off.
constexpr mode_t kCreateMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// Flags of every open here: not as the controlling terminal, not into programs started later.
constexpr int kOpenFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

// The file opened for the report, and whether this run created it.
struct OpenedFile {
  FileDescriptor fd;
  bool created = false;
};

// Opens `name` for writing without cutting it, creating it where it is missing. The plain open
// comes first: an exclusive create fails alike on a dangling symbolic link and on a file another
// run has just made, and the open without it lets the system follow the link.
OpenedFile OpenForWriting(const std::string& name) {
  OpenedFile opened{FileDescriptor(::open(name.c_str(), kOpenFlags)), false};
  if (opened.fd.IsOpen() || errno != ENOENT) return opened;
  opened.fd = FileDescriptor(::open(name.c_str(), kOpenFlags | O_CREAT | O_EXCL, kCreateMode));
  if (opened.fd.IsOpen() || errno != EEXIST) {
    opened.created = opened.fd.IsOpen();
    return opened;
  }
  // A dangling link: the file at its end is created through it, under the system's rules for
  // following links. Whether this run made it is known from the name before and after.
  const std::optional<std::string> target = system::FollowLinks(name);
  struct stat before = {};
  const bool targetMissing = target && ::lstat(target->c_str(), &before) != 0 && errno == ENOENT;
  opened.fd = FileDescriptor(::open(name.c_str(), kOpenFlags | O_CREAT, kCreateMode));
  opened.created = opened.fd.IsOpen() && targetMissing;
  return opened;
}

// Whether the open file is this program's own executable, which the run must never overwrite:
// not every kernel refuses to open a running program for writing.
bool IsRunningProgram(int fd) {
  // Without /proc, the path the program was started with still names it.
  return system::IsFileOf(fd, system::kRunningProgramLink) ||
         system::IsFileOf(fd, system::StartedPath());
}

// Takes the exclusive lock that runs writing one file take turns with, waiting for it at most
// kLockTimeout. A file system without locks is written without.
bool LockExclusively(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == ENOLCK) return true;
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(kLockRetryInterval);
  }
  return true;
}

// Holds the signals that end a run from outside while it lives; on its end, one that came in the
// meantime takes effect as it would have.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t ending;
    ::sigemptyset(&ending);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::sigaddset(&ending, number);
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous{};
};

// Reserves the space of `size` bytes at the start of the file, so that a full disk, a quota or a
// file-size limit shows before anything is overwritten. fallocate itself rather than
// posix_fallocate, whose fallback reads the file. True also where the file system cannot reserve.
bool Reserve(int fd, off_t size) {
  if (size == 0) return true;
  while (::fallocate(fd, 0, 0, size) != 0) {
    if (errno == EOPNOTSUPP) return true;
    if (errno != EINTR) return false;
  }
  return true;
}

// Removes the file `name` led to when this run created it and it is still the file it opened.
void RemoveCreated(const std::string& name, int fd) {
  const std::optional<std::string> target = system::FollowLinks(name);
  if (target && system::IsFileOf(fd, *target)) ::unlink(target->c_str());
}

// Writes `text` over the regular file `fd`, whole or not at all.
WriteResult OverwriteRegularFile(const std::string& name, const OpenedFile& file,
                                 std::string_view text) {
  const int fd = file.fd.Get();
  if (!LockExclusively(fd)) {
    if (file.created) RemoveCreated(name, fd);
    return WriteResult::notWritten;
  }
  // Read with the lock held: another run may have changed it while this one waited.
  struct stat status = {};
  if (::fstat(fd, &status) != 0) return WriteResult::notWritten;
  const off_t newSize = static_cast<off_t>(text.size());

  const HeldSignals held;
  if (!Reserve(fd, newSize)) {
    // A failed reservation may leave blocks behind the old end (ext4): cut them off.
    [[maybe_unused]] const int cut = ::ftruncate(fd, status.st_size);
    if (file.created) RemoveCreated(name, fd);
    return WriteResult::notWritten;
  }
  if (system::WriteAll(fd, text) && ::ftruncate(fd, newSize) == 0) return WriteResult::written;
  // Only where nothing could be reserved, or on an I/O error: a new file is not left half made.
  if (file.created) RemoveCreated(name, fd);
  return WriteResult::notWritten;
}

}  // namespace

bool IsStandardOutput(const std::string& name) { return system::IsFileOf(STDOUT_FILENO, name); }

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  OpenedFile file = OpenForWriting(name);
  if (!file.fd.IsOpen()) return WriteResult::notOpened;
  // With standard output or error closed, the report's descriptor may have taken one of their
  // numbers: what the run prints later must not land in the report.
  if (file.fd.Get() <= STDERR_FILENO) {
    FileDescriptor moved(::fcntl(file.fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!moved.IsOpen()) {
      if (file.created) RemoveCreated(name, file.fd.Get());
      return WriteResult::notOpened;
    }
    file.fd = std::move(moved);
  }
  if (IsRunningProgram(file.fd.Get())) return WriteResult::notOpened;

  struct stat status = {};
  if (::fstat(file.fd.Get(), &status) != 0) return WriteResult::notWritten;
  if (!S_ISREG(status.st_mode)) {
    return system::WriteAll(file.fd.Get(), text) && file.fd.Close() ? WriteResult::written
                                                                    : WriteResult::notWritten;
  }
  const WriteResult result = OverwriteRegularFile(name, file, text);
  if (!file.fd.Close()) return WriteResult::notWritten;
  return result;
}

}  // namespace tarnwick
