#include "textfile/text_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarnwick {
namespace {

// Makes `fd` ready to be read as a stream of text. A regular file is; a pipe is too, once reads
// wait for data again and a writer has come. Anything else is not, and must not be read: a
// device may never end (/dev/zero) and a directory holds no text.
bool PrepareForReading(int fd) {
  struct stat status = {};
  if (::fstat(fd, &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return true;
  if (!S_ISFIFO(status.st_mode)) return false;

  // The file was opened without waiting so that a device or a pipe without a writer could not
  // hold up the open; a pipe is read waiting, like any stream.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  // A named pipe opened before its writer would read as ended at once. Polling waits until a
  // writer has written or come and gone; for a pipe that has a writer it returns when data is
  // there, which the first read would wait for anyway.
  pollfd ready = {fd, POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

TextSource::TextSource(const std::string& fileName) {
  // Opening without waiting: a pipe without a writer or a device must not hold the run up here.
  // Not as the controlling terminal, and not into programs this one might start.
  system::FileDescriptor opened(
      ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.IsOpen() && PrepareForReading(opened.Get())) file = std::move(opened);
}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

}  // namespace tarnwick
