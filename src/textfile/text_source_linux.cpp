#include "textfile/text_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/open_input.h"

namespace tarnwick {
namespace {

// Makes `fd`, a regular file or a pipe, ready to be read as a stream of text: a pipe is once reads
// wait for data again and a writer has come.
bool PrepareForReading(int fd) {
  struct stat status = {};
  if (::fstat(fd, &status) != 0) return false;
  if (!S_ISFIFO(status.st_mode)) return true;

  // The pipe was opened without waiting so that one without a writer could not hold up the
  // open; it is read waiting, like any stream.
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
  // Regular files and pipes end; anything else is never opened: a device may never end
  // (/dev/zero), and a directory holds no text.
  system::Input opened =
      system::OpenInput(fileName, [](mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); });
  // A pipe that cannot be made ready is left unread, like a file that is not there.
  if (opened.file.IsOpen() && !PrepareForReading(opened.file.Get())) {
    opened.file = system::FileDescriptor();
  }
  input = std::move(opened);
}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(input.file.Get(), buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

}  // namespace tarnwick
