#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

#include "system/file_descriptor.h"

namespace tarnwick::test {

// A writer that waits in its open of a FIFO for a reader to come, as `seq 1 100000 > fifo` does,
// then writes its text whole. A program that opens the FIFO and closes it again lets the writer
// go, and the writer's text is lost (EPIPE) to the reader that would have come.
class BlockedFifoWriter {
 public:
  // Makes the FIFO `path` and returns once the writer waits in its open.
  BlockedFifoWriter(std::string path, std::string text);
  ~BlockedFifoWriter();
  BlockedFifoWriter(const BlockedFifoWriter&) = delete;
  BlockedFifoWriter& operator=(const BlockedFifoWriter&) = delete;

  // Whether the writer still waits in its open, for a reader to come.
  bool StillWaitsForAReader() const;
  // Opens the FIFO as the reader that was to come and reads it to its end: the whole text where
  // nobody let the writer go before.
  std::string Drain();

 private:
  std::string path;
  std::string text;
  std::atomic<pid_t> threadId{0};
  std::atomic<bool> opened{false};
  std::thread writer;
};

// A terminal of the test's own (a pseudo-terminal's second end) and a watch that sees every open
// of it, as a serial line or a tape drive would feel one. Looking at it through an O_PATH
// descriptor, or with stat, is no open.
class WatchedTerminal {
 public:
  WatchedTerminal();

  const std::string& path() const { return terminalPath; }
  // Whether anything opened the terminal since the last call (or since it was made).
  bool WasOpened() const;

 private:
  system::FileDescriptor primary;
  system::FileDescriptor watch;
  std::string terminalPath;
};

}  // namespace tarnwick::test
