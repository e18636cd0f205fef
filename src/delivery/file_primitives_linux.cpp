#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <string>
#include <utility>

#include "delivery/file_primitives.h"
#include "delivery/output_file.h"
#include "system/follow_links.h"
#include "system/write_all.h"

namespace tarnwick {
namespace delivery {
namespace {

using system::FileDescriptor;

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
sigset_t EndingSignalSet() {
  sigset_t ending;
  ::sigfillset(&ending);
  for (const int kept : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
                         SIGABRT, SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU}) {
    ::sigdelset(&ending, kept);
  }
  return ending;
}

// `file`, moved off the numbers of standard output and error where an open put it there.
FileDescriptor OffStandardStreams(FileDescriptor file) {
  if (!file.IsOpen() || file.Get() > STDERR_FILENO) return file;
  return FileDescriptor(::fcntl(file.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

FileDescriptor Open(const std::string& name, int flags) {
  return FileDescriptor(::open(name.c_str(), flags | kOpenFlags, kCreateMode));
}

// Creates the file at the end of `name`'s dangling link. The kernel's rules for following links
// (a link another user planted in a shared sticky folder) are asked first, by an open through the
// link that cannot create; the file is then made by an exclusive create at the link's end, so
// that this run knows it made it. A file another process puts there meanwhile is opened as
// found, through the link.
OpenedFile CreateAtLinkEnd(const std::string& name, std::optional<HeldSignals>& held) {
  OpenedFile opened;
  std::optional<std::string> end = system::FollowLinks(name);
  if (!end) return opened;
  // Readable, and a FIFO found here is opened again by the caller, as for any regular file.
  opened.readable = true;
  opened.regularAtOpen = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    opened.file = FileDescriptor(::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (opened.file.IsOpen() || errno != ENOENT) return opened;
    held.emplace();
    opened.file = Open(*end, O_RDWR | O_EXCL);
    if (opened.file.IsOpen()) {
      opened.createdPath = std::move(*end);
      return opened;
    }
    held.reset();
    if (errno != EEXIST) return opened;
  }
  return opened;
}

}  // namespace

HeldSignals::HeldSignals() {
  const sigset_t ending = EndingSignalSet();
  ::sigprocmask(SIG_BLOCK, &ending, &previous);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }

EndingSignals::EndingSignals() { ::sigprocmask(SIG_BLOCK, nullptr, &blockedAtStart); }

bool EndingSignals::Pending() const {
  const sigset_t ending = EndingSignalSet();
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (int number = 1; number <= SIGRTMAX; ++number) {
    struct sigaction action = {};
    if (::sigismember(&ending, number) == 1 && ::sigismember(&pending, number) == 1 &&
        ::sigismember(&blockedAtStart, number) == 0 && ::sigaction(number, nullptr, &action) == 0 &&
        action.sa_handler != SIG_IGN) {
      return true;
    }
  }
  return false;
}

// The exclusive create comes first, with the signals held: it cannot wait, and it tells whether
// this run made the file. Then the name's type decides: an existing regular file is opened
// read-write for the undo (write-only where only that is allowed), anything else write-only,
// since a FIFO opened read-write would have this run as its own reader.
OpenedFile OpenForWriting(const std::string& name, std::optional<HeldSignals>& held) {
  OpenedFile opened;
  // Taken before the create: nothing is allocated once the file exists.
  std::string path = name;
  held.emplace();
  opened.file = Open(name, O_RDWR | O_EXCL);
  const int createError = errno;
  if (opened.file.IsOpen()) {
    opened.createdPath = std::move(path);
    opened.readable = true;
    opened.regularAtOpen = true;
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
    if (errno == ENOENT) return CreateAtLinkEnd(name, held);
    return opened;
  }
  if (!S_ISREG(named.st_mode)) {
    opened.file = Open(name, O_WRONLY);
    return opened;
  }
  opened.regularAtOpen = true;
  opened.file = Open(name, O_RDWR);
  opened.readable = opened.file.IsOpen();
  if (!opened.file.IsOpen() && errno == EACCES) opened.file = Open(name, O_WRONLY);
  return opened;
}

bool IsTheProgram(const RunningProgram& program, OpenFile file) { return program.Is(file); }

bool KeepOffStandardStreams(OpenedFile& opened) {
  if (opened.file.Get() > STDERR_FILENO) return true;
  FileDescriptor moved(::fcntl(opened.file.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (!moved.IsOpen()) return false;
  // The report's file stays open through `moved`; closing the low number loses nothing.
  static_cast<void>(opened.file.Close());
  opened.file = std::move(moved);
  return true;
}

FileKind KindOf(OpenFile file) {
  struct stat status = {};
  if (::fstat(file, &status) != 0) return FileKind::unknown;
  return S_ISREG(status.st_mode) ? FileKind::regular : FileKind::stream;
}

LockAttempt TryLock(OpenFile file) {
  if (::flock(file, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK) return LockAttempt::locked;
  return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::busy : LockAttempt::failed;
}

bool NameLeadsTo(OpenFile file, const std::string& name) { return system::IsFileOf(file, name); }

std::optional<std::uint64_t> LengthOf(OpenFile file) {
  struct stat status = {};
  if (::fstat(file, &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool ExceedsFileSizeLimit(std::uint64_t length) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         length > limit.rlim_cur;
}

bool ReadAt(OpenFile file, std::uint64_t offset, char* bytes, std::uint64_t size) {
  for (std::uint64_t done = 0; done < size;) {
    const ssize_t got = ::pread(file, bytes + done, static_cast<std::size_t>(size - done),
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool WriteAt(OpenFile file, std::uint64_t offset, std::string_view bytes) {
  for (std::uint64_t done = 0; done < bytes.size();) {
    const ssize_t put =
        ::pwrite(file, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::uint64_t>(put);
  }
  return true;
}

bool SetLength(OpenFile file, std::uint64_t length) {
  while (::ftruncate(file, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// A file that has nothing to synchronise (EINVAL) is done.
bool Synchronise(OpenFile file) { return ::fdatasync(file) == 0 || errno == EINVAL; }

bool WriteToStream(OpenFile file, std::string_view bytes) { return system::WriteAll(file, bytes); }

void RemoveCreated(const OpenedFile& opened) {
  // Whether it went or not, the run's result is already settled by what failed before.
  static_cast<void>(::unlink(opened.createdPath.c_str()));
}

bool NameIsFree(const std::string& name) {
  struct stat status = {};
  return ::lstat(name.c_str(), &status) != 0 && errno == ENOENT;
}

OwnedFile OpenFolder(const std::string& path) {
  return OffStandardStreams(FileDescriptor(
      ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY)));
}

OwnedFile CreateNameless(OpenFile folder) {
  return OffStandardStreams(
      FileDescriptor(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kCreateMode)));
}

// Through the descriptor's link in /proc, which any user may name a nameless file by; without
// /proc, by the descriptor itself, which needs CAP_DAC_READ_SEARCH.
Naming GiveName(OpenFile file, OpenFile folder, const std::string& leaf) {
  const std::string link = "/proc/self/fd/" + std::to_string(file);
  if (::linkat(AT_FDCWD, link.c_str(), folder, leaf.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Naming::named;
  }
  if (errno == EEXIST) return Naming::taken;
  if (::linkat(file, "", folder, leaf.c_str(), AT_EMPTY_PATH) == 0) return Naming::named;
  return errno == EEXIST ? Naming::taken : Naming::refused;
}

bool SynchroniseFolder(OpenFile folder) { return ::fsync(folder) == 0 || errno == EINVAL; }

bool SynchroniseFolderOf(const std::string& path) {
  std::array<char, PATH_MAX> folder{};
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder[0] = '.';
  } else if (slash + 1 < folder.size()) {
    path.copy(folder.data(), slash + 1);
  } else {
    return true;
  }
  const FileDescriptor opened(::open(folder.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  return !opened.IsOpen() || SynchroniseFolder(opened.Get());
}

void RemoveName(OpenFile folder, const std::string& leaf) {
  // Whether it went or not, the run's result is already settled by what failed before.
  static_cast<void>(::unlinkat(folder, leaf.c_str(), 0));
}

std::optional<std::uint64_t> NextData(OpenFile file, std::uint64_t offset) {
  const off_t data = ::lseek(file, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return static_cast<std::uint64_t>(data);
  if (errno == ENXIO) return std::nullopt;
  return offset;
}

std::uint64_t NextHole(OpenFile file, std::uint64_t offset, std::uint64_t end) {
  const off_t hole = ::lseek(file, static_cast<off_t>(offset), SEEK_HOLE);
  return hole < 0 ? end : std::min(end, static_cast<std::uint64_t>(hole));
}

std::uint64_t BlockSizeOf(OpenFile file) {
  struct stat status = {};
  return ::fstat(file, &status) == 0 && status.st_blksize > 0
             ? static_cast<std::uint64_t>(status.st_blksize)
             : 4096;
}

RangeCopy CopyRange(OpenFile from, OpenFile to, std::uint64_t offset, std::uint64_t size) {
  constexpr std::uint64_t kMostPerCall = std::uint64_t{1} << 30;
  for (std::uint64_t done = 0; done < size;) {
    auto in = static_cast<off_t>(offset + done);
    auto out = in;
    // Called by its number: the C library's own fallback would copy holes as zeros.
    const long copied =
        ::syscall(SYS_copy_file_range, from, &in, to, &out,
                  static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kMostPerCall)), 0U);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && done == 0 &&
        (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) {
      return RangeCopy::unsupported;
    }
    if (copied <= 0) return RangeCopy::failed;
    done += static_cast<std::uint64_t>(copied);
  }
  return RangeCopy::copied;
}

BytesOnDisk::BytesOnDisk(std::string_view text) : bytes(text) {}

}  // namespace delivery

}  // namespace tarnwick
