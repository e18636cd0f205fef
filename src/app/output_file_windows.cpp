#include "app/output_file.h"

#include <windows.h>

#include <cstddef>
#include <optional>

namespace tarnwick {
namespace {

// Bytes handed to the system per write while line endings are widened.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

// Temporary names tried beside a target before giving up; each is taken only when it is free.
constexpr int kTemporaryNameAttempts = 100;

// An open handle, closed on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle(other.handle) { other.handle = INVALID_HANDLE_VALUE; }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;

  bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle; }
  // Closes the handle now; false when closing failed (the last writes may not have reached the
  // file).
  bool Close() {
    const bool closed = !IsOpen() || ::CloseHandle(handle) != 0;
    handle = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle;
};

// What tells one file from every other: its volume and its index on that volume, whatever path
// or link leads to it.
struct FileIdentity {
  DWORD volumeSerialNumber;
  DWORD fileIndexHigh;
  DWORD fileIndexLow;

  bool operator==(const FileIdentity& other) const {
    return volumeSerialNumber == other.volumeSerialNumber && fileIndexHigh == other.fileIndexHigh &&
           fileIndexLow == other.fileIndexLow;
  }
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (::GetFileInformationByHandle(file, &information) == 0) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  // Opened for no access at all, which reads nothing and is allowed on files in use;
  // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
  const Handle file(::CreateFileA(name.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return std::nullopt;
  return IdentityOf(file.Get());
}

// The directory part of `path` with its closing separator (a slash, a backslash or the colon of a
// drive), which a file beside it is put behind; empty for a name in the working directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

bool WriteChunk(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Writes `text` with every line feed preceded by a carriage return, as a file written in text
// mode gets it.
bool WriteText(HANDLE file, std::string_view text) {
  char chunk[kChunkSize];
  std::size_t used = 0;
  for (const char c : text) {
    // Room for a carriage return and the line feed after it.
    if (used + 2 > kChunkSize) {
      if (!WriteChunk(file, chunk, used)) return false;
      used = 0;
    }
    if (c == '\n') chunk[used++] = '\r';
    chunk[used++] = c;
  }
  return WriteChunk(file, chunk, used);
}

// Creates a new, empty file beside `path` under a name no other file has; its name goes to
// `temporary`.
Handle CreateTemporaryBeside(const std::string& path, std::string& temporary) {
  const std::string stem =
      DirectoryOf(path) + ".Tarnwick-" + std::to_string(::GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = stem + std::to_string(attempt) + ".tmp";
    Handle file(::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsOpen() || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return Handle(INVALID_HANDLE_VALUE);
}

// Writes `text` to a temporary file beside `path` and moves it over `path` once it is complete
// and on disk.
WriteResult ReplaceFile(const std::string& path, std::string_view text) {
  std::string temporary;
  Handle file = CreateTemporaryBeside(path, temporary);
  if (!file.IsOpen()) return WriteResult::notOpened;

  bool written = WriteText(file.Get(), text) && ::FlushFileBuffers(file.Get()) != 0;
  written = file.Close() && written;
  if (written && ::MoveFileExA(temporary.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return WriteResult::written;
  }
  ::DeleteFileA(temporary.c_str());
  return WriteResult::notWritten;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> firstIdentity = IdentityOf(first);
  return firstIdentity && firstIdentity == IdentityOf(second);
}

bool IsStandardOutput(const std::string& name) {
  // Only a file on disk can be named again; the console and pipes are left to a plain write.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE ||
      ::GetFileType(output) != FILE_TYPE_DISK) {
    return false;
  }
  const std::optional<FileIdentity> outputIdentity = IdentityOf(output);
  return outputIdentity && outputIdentity == IdentityOf(name);
}

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  // An existing file is first opened for writing as it stands, which changes nothing in it: what
  // may not be written (a read-only file, a directory, a file that its user keeps to itself) is
  // left alone, and what is no file on disk (NUL, CON) is written in place.
  Handle existing(::CreateFileA(name.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!existing.IsOpen()) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return WriteResult::notOpened;
  } else if (::GetFileType(existing.Get()) != FILE_TYPE_DISK) {
    const bool written = WriteText(existing.Get(), text);
    return existing.Close() && written ? WriteResult::written : WriteResult::notWritten;
  }
  existing.Close();
  return ReplaceFile(name, text);
}

}  // namespace tarnwick
