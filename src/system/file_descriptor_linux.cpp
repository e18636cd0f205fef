#include "system/file_descriptor.h"

#include <unistd.h>

#include <utility>

namespace tarnwick::system {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    static_cast<void>(Close());
    fd = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() { return std::exchange(fd, -1); }

bool FileDescriptor::Close() {
  if (!IsOpen()) return true;
  // Linux releases the descriptor even when close fails, so it is never closed twice.
  return ::close(Release()) == 0;
}

}  // namespace tarnwick::system
