#include "system/open_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/same_file.h"

namespace tarnwick::system {
namespace {

// Which errors of an open or a look say nothing about the file: the run cannot go on as if the
// file were missing.
InputFailure FailureOf(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE:
      return InputFailure::noDescriptor;
    case ENOMEM:
      return InputFailure::noMemory;
    default:
      return InputFailure::none;
  }
}

// The descriptor's entry in /proc: opening it opens the very file the descriptor names, with the
// rights to it checked as for its path.
std::string ProcPathOf(const FileDescriptor& file) {
  return "/proc/self/fd/" + std::to_string(file.Get());
}

// Opens `path`, again when a signal's handler ended the wait for a lease holder.
FileDescriptor OpenAgainAfterSignals(const char* path, int flags) {
  for (;;) {
    FileDescriptor opened(::open(path, flags));
    if (opened.IsOpen() || errno != EINTR) return opened;
  }
}

}  // namespace

LookedAtInput LookAtInput(const std::string& path) {
  LookedAtInput looked;
  looked.input.file = FileDescriptor(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!looked.input.file.IsOpen() || ::fstat(looked.input.file.Get(), &looked.status) != 0) {
    looked.input = Input{FileDescriptor(), FailureOf(errno)};
  }
  return looked;
}

bool MayRead(const FileDescriptor& named, const std::string& path, InputFailure& failure) {
  if (::faccessat(named.Get(), "", R_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  // Kernels before 5.8 have no faccessat2, the one call that takes AT_EMPTY_PATH: the C library
  // says so with ENOSYS, or with EINVAL where it cannot do without it.
  if (errno != ENOSYS && errno != EINVAL) {
    failure = FailureOf(errno);
    return false;
  }
  if (::faccessat(AT_FDCWD, ProcPathOf(named).c_str(), R_OK, AT_EACCESS) == 0) return true;
  if (errno != ENOENT) {
    failure = FailureOf(errno);
    return false;
  }
  // Without /proc the path is asked about; the answer counts only while it leads to that file.
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
    failure = FailureOf(errno);
    return false;
  }
  struct stat looked = {};
  struct stat found = {};
  return ::fstat(named.Get(), &looked) == 0 && ::stat(path.c_str(), &found) == 0 &&
         IsSameFile(looked, found);
}

Input OpenInput(const std::string& path, bool (*isWanted)(mode_t mode)) {
  LookedAtInput looked = LookAtInput(path);
  if (!looked.input.file.IsOpen()) return std::move(looked.input);
  const mode_t mode = looked.status.st_mode;
  if (!isWanted(mode)) return {};
  // Anything but a regular file is opened without waiting, so that a FIFO without a writer
  // cannot hold the run up; not as the controlling terminal, not into programs this one starts.
  const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(mode) ? 0 : O_NONBLOCK);
  FileDescriptor opened = OpenAgainAfterSignals(ProcPathOf(looked.input.file).c_str(), flags);
  if (opened.IsOpen()) return {std::move(opened)};
  if (errno != ENOENT) return {FileDescriptor(), FailureOf(errno)};

  // Without /proc the path is opened again, and kept only if it still leads to that file. First
  // without waiting, so that a FIFO put there meanwhile cannot hold the run up either; only a
  // lease makes a regular file refuse that (EWOULDBLOCK), and its holder is then waited for.
  opened = FileDescriptor(::open(path.c_str(), flags | O_NONBLOCK));
  if (!opened.IsOpen() && errno == EWOULDBLOCK && S_ISREG(mode)) {
    opened = OpenAgainAfterSignals(path.c_str(), flags);
  }
  if (!opened.IsOpen()) return {FileDescriptor(), FailureOf(errno)};
  struct stat found = {};
  if (::fstat(opened.Get(), &found) != 0 || !IsSameFile(looked.status, found)) return {};
  return {std::move(opened)};
}

}  // namespace tarnwick::system
