#include "system/open_input.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "system/same_file.h"

namespace tarnwick::system {

FileDescriptor OpenInput(const std::string& path, bool (*isWanted)(mode_t mode)) {
  // A descriptor opened with O_PATH only names the file: neither its driver nor a FIFO's writer
  // sees it.
  const FileDescriptor named(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat looked = {};
  if (!named.IsOpen() || ::fstat(named.Get(), &looked) != 0 || !isWanted(looked.st_mode)) {
    return {};
  }
  // Non-blocking, so that a FIFO without a writer, or a file another program holds a lease on,
  // cannot hold the run up; not as the controlling terminal, not into programs this one starts.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Opening the descriptor's entry in /proc opens the very file looked at, with the rights to it
  // checked as for its path.
  const std::string lookedAt = "/proc/self/fd/" + std::to_string(named.Get());
  FileDescriptor opened(::open(lookedAt.c_str(), kFlags));
  if (opened.IsOpen() || errno != ENOENT) return opened;
  // Without /proc the path is opened again, and kept only if it still leads to that file.
  opened = FileDescriptor(::open(path.c_str(), kFlags));
  struct stat found = {};
  if (!opened.IsOpen() || ::fstat(opened.Get(), &found) != 0 || !IsSameFile(looked, found)) {
    return {};
  }
  return opened;
}

}  // namespace tarnwick::system
