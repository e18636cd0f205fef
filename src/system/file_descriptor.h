#pragma once

namespace tarnwick::system {

// An open file descriptor that this object owns: closed when the object goes away, whatever way
// out a function takes. Move-only, so that exactly one owner closes it.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes ownership of `fd`; a negative value owns nothing.
  explicit FileDescriptor(int fd) : fd(fd) {}
  // A failed close here has no one to tell: where it matters, the owner closes first.
  ~FileDescriptor() { static_cast<void>(Close()); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool IsOpen() const { return fd >= 0; }
  int Get() const { return fd; }
  // Gives up ownership and returns the descriptor, which the caller must close.
  int Release();
  // Closes the descriptor now; false when closing failed, which can mean that the last writes
  // did not reach the file. Owns nothing afterwards either way.
  [[nodiscard]] bool Close();

 private:
  int fd = -1;
};

}  // namespace tarnwick::system
