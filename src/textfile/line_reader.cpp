#include "textfile/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tarnwick {
namespace {

// Read size: large enough that the system calls cost little per line.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// An open file descriptor, closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // Negative when nothing is open.
  int fd;
};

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

// Up to `size` bytes from `fd`; 0 at the end of the file and after a read error, which ends the
// reading just the same.
std::size_t ReadBlock(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

// Cuts the blocks of a file into lines and hands each on as soon as it is complete. Lines that
// lie inside a block are handed on straight from it; only a line that runs past the end of a
// block is gathered, and no more of it than can be handed on.
class LineSplitter {
 public:
  explicit LineSplitter(const LineHandler& onLine) : onLine(onLine) {}

  // Hands on every line that `block` completes; false once the handler asked to stop.
  bool Feed(const char* block, std::size_t size) {
    const char* position = block;
    const char* const end = block + size;
    // A NUL byte ends the text of its line. Most files hold none: one look at the whole block
    // spares looking in each of its lines.
    const bool blockHoldsNul = std::memchr(block, '\0', size) != nullptr;
    while (position != end) {
      const auto* lineFeed = static_cast<const char*>(
          std::memchr(position, '\n', static_cast<std::size_t>(end - position)));
      if (lineFeed == nullptr) {
        Gather(position, end);
        return true;
      }
      bool goOn = false;
      if (gatheredLength == 0) {
        goOn = HandOn(position, static_cast<std::size_t>(lineFeed - position), true, blockHoldsNul);
      } else {
        Gather(position, lineFeed);
        goOn = HandOn(gathered, gatheredLength, true, true);
        gatheredLength = 0;
      }
      if (!goOn) return false;
      position = lineFeed + 1;
    }
    return true;
  }

  // Hands on what followed the last line feed, a line of its own.
  void Finish() {
    if (gatheredLength > 0) HandOn(gathered, gatheredLength, false, true);
  }

 private:
  // Adds the characters from `begin` to `end` to the line being gathered, keeping only what fits.
  void Gather(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (gatheredLength < kMaxLineLength) {
      std::memcpy(gathered + gatheredLength, begin,
                  std::min(length, kMaxLineLength - gatheredLength));
    }
    gatheredLength += length;
  }

  // Hands on one line of `length` characters, of which `text` holds the first kMaxLineLength
  // (or all); `mayHoldNul` is false when the text is known to hold no NUL byte.
  bool HandOn(const char* text, std::size_t length, bool endedByLineFeed, bool mayHoldNul) const {
    std::size_t kept = length;
    if (kept > kMaxLineLength) {
      // Only the first characters of a long line count; a carriage return among them is text.
      kept = kMaxLineLength;
    } else if (endedByLineFeed && kept > 0 && text[kept - 1] == '\r') {
      // A CR LF ending reads like LF. A carriage return anywhere else is text, and so is one that
      // ends a last line without a line feed.
      --kept;
    }
    if (mayHoldNul) {
      const auto* nul = static_cast<const char*>(std::memchr(text, '\0', kept));
      if (nul != nullptr) kept = static_cast<std::size_t>(nul - text);
    }
    return onLine(std::string_view(text, kept));
  }

  const LineHandler& onLine;
  // The first characters of a line that runs past the end of a block.
  char gathered[kMaxLineLength] = {};
  // The full length of that line so far, however much of it `gathered` holds; 0: none.
  std::size_t gatheredLength = 0;
};

}  // namespace

void ForEachLine(const std::string& fileName, const LineHandler& onLine) {
  // Opening without waiting: a pipe without a writer or a device must not hold the run up here.
  // Not as the controlling terminal, and not into programs this one might start.
  const Descriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0 || !PrepareForReading(file.fd)) return;

  std::vector<char> block(kBlockSize);
  LineSplitter splitter(onLine);
  for (;;) {
    const std::size_t count = ReadBlock(file.fd, block.data(), block.size());
    if (count == 0) break;
    if (!splitter.Feed(block.data(), count)) return;
  }
  splitter.Finish();
}

}  // namespace tarnwick
