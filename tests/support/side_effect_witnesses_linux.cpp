#include "side_effect_witnesses_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "hang_guard.h"
#include "system/write_all.h"

namespace tarnwick::test {

BlockedFifoWriter::BlockedFifoWriter(std::string path, std::string text)
    : path(std::move(path)), text(std::move(text)) {
  if (::mkfifo(this->path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + this->path);
  writer = std::thread([this] {
    // A write after the reader has gone fails with EPIPE instead of ending the test.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    threadId = ::gettid();
    const system::FileDescriptor file(::open(this->path.c_str(), O_WRONLY | O_CLOEXEC));
    opened = true;
    // What the reader drains tells whether the write went through.
    if (file.IsOpen()) static_cast<void>(system::WriteAll(file.Get(), this->text));
  });
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!StillWaitsForAReader()) {
    if (std::chrono::steady_clock::now() > deadline) {
      {
        // Opened for reading and writing, the FIFO lets the writer's open through whenever it
        // comes; once closed, the writer's write fails and its thread ends.
        const system::FileDescriptor reader(::open(this->path.c_str(), O_RDWR | O_CLOEXEC));
        while (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      writer.join();
      throw std::runtime_error("the FIFO's writer was not seen waiting in its open");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

BlockedFifoWriter::~BlockedFifoWriter() {
  if (!opened) Drain();
  writer.join();
}

bool BlockedFifoWriter::StillWaitsForAReader() const {
  if (opened || threadId == 0) return false;
  // The number of the system call a thread sleeps in; "running" while it runs.
  std::ifstream call("/proc/self/task/" + std::to_string(threadId) + "/syscall");
  long number = -1;
  return static_cast<bool>(call >> number) && number == SYS_openat;
}

std::string BlockedFifoWriter::Drain() {
  // Opened without waiting, in case the writer is gone (let go and failed); a writer still in
  // its open already counts as one, so that the reads wait for its text.
  const system::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.IsOpen()) ::fcntl(file.Get(), F_SETFL, 0);
  std::string drained;
  std::array<char, 65536> buffer = {};
  ssize_t count = 0;
  while (file.IsOpen() && (count = ::read(file.Get(), buffer.data(), buffer.size())) > 0) {
    drained.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return drained;
}

WatchedTerminal::WatchedTerminal()
    : primary(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)),
      watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (!primary.IsOpen() || ::grantpt(primary.Get()) != 0 || ::unlockpt(primary.Get()) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const char* name = ::ptsname(primary.Get());
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal");
  terminalPath = name;
  if (!watch.IsOpen() || ::inotify_add_watch(watch.Get(), name, IN_OPEN) < 0) {
    throw std::runtime_error("cannot watch " + terminalPath);
  }
}

bool WatchedTerminal::WasOpened() const {
  std::array<char, 4096> events = {};
  bool any = false;
  while (::read(watch.Get(), events.data(), events.size()) > 0) any = true;
  return any;
}

}  // namespace tarnwick::test
