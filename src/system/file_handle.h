#pragma once

#include <windows.h>

namespace tarnwick::system {

// An open Windows handle that this object owns: closed when the object goes away, whatever way
// out a function takes. Move-only, so that exactly one owner closes it. The Windows side of
// FileDescriptor.
class FileHandle {
 public:
  FileHandle() = default;
  // Takes ownership of `handle`; INVALID_HANDLE_VALUE owns nothing.
  explicit FileHandle(HANDLE handle) : handle(handle) {}
  // A failed close here has no one to tell: where it matters, the owner closes first.
  ~FileHandle() { static_cast<void>(Close()); }
  FileHandle(FileHandle&& other) noexcept : handle(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      static_cast<void>(Close());
      handle = other.Release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle; }
  // Gives up ownership and returns the handle, which the caller must close.
  HANDLE Release() {
    const HANDLE released = handle;
    handle = INVALID_HANDLE_VALUE;
    return released;
  }
  // Closes the handle now; false when closing failed (the last writes may not have reached the
  // file).
  [[nodiscard]] bool Close() { return !IsOpen() || ::CloseHandle(Release()) != 0; }

 private:
  HANDLE handle = INVALID_HANDLE_VALUE;
};

// Moves the file pointer of `file` to `offset` from the start.
inline bool SeekTo(HANDLE file, LONGLONG offset) {
  LARGE_INTEGER position = {};
  position.QuadPart = offset;
  return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

// Makes `file` `length` bytes long, cutting it or extending it, and leaves its pointer there.
inline bool SetLength(HANDLE file, LONGLONG length) {
  return SeekTo(file, length) && ::SetEndOfFile(file) != 0;
}

}  // namespace tarnwick::system
