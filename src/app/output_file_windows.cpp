#include "app/output_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#include "app/lock_wait.h"
#include "system/file_handle.h"
#include "system/same_file.h"

namespace tarnwick {
namespace {

using system::FileHandle;

// Bytes handed to the system per write while line endings are widened.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

// The exit status of a program that Ctrl-C or Ctrl-Break ended (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByControlEvent = 0xC000013A;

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

// The size of `text` once written: each line feed takes a carriage return before it.
LONGLONG SizeOnDisk(std::string_view text) {
  return static_cast<LONGLONG>(
      text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

// Whether the open file is this program's own executable, which the run must never overwrite.
bool IsRunningProgram(HANDLE file) {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH && system::IsFileOf(file, path);
}

// Whether the file is marked read-only. Windows refuses to open such a file for writing, but not
// every file system that carries the mark does (wine's, for the superuser): the mark is honoured
// wherever the file lies.
bool IsReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information = {};
  return ::GetFileInformationByHandle(file, &information) != 0 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Takes the exclusive lock that runs writing one file take turns with, waiting for it at most
// kLockTimeout.
bool LockExclusively(HANDLE file) {
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  for (;;) {
    OVERLAPPED whole = {};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole) != 0) {
      return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(kLockRetryInterval);
  }
}

// Whether Ctrl-C or Ctrl-Break came while held.
std::atomic<bool> controlEventHeld{false};

BOOL WINAPI HoldControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  controlEventHeld = true;
  return TRUE;
}

// Holds Ctrl-C and Ctrl-Break while it lives; on its end, one that came in the meantime ends the
// run as it would have.
class HeldControlEvents {
 public:
  HeldControlEvents() { ::SetConsoleCtrlHandler(HoldControlEvent, TRUE); }
  ~HeldControlEvents() {
    ::SetConsoleCtrlHandler(HoldControlEvent, FALSE);
    if (controlEventHeld) ::ExitProcess(kEndedByControlEvent);
  }
  HeldControlEvents(const HeldControlEvents&) = delete;
  HeldControlEvents& operator=(const HeldControlEvents&) = delete;
};

bool SetSize(HANDLE file, LONGLONG size) {
  LARGE_INTEGER position = {};
  position.QuadPart = size;
  return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0 && ::SetEndOfFile(file) != 0;
}

// Writes `text` over the file on disk `file`, whole or not at all.
WriteResult OverwriteDiskFile(HANDLE file, std::string_view text) {
  if (!LockExclusively(file)) return WriteResult::notWritten;
  // Read with the lock held: another run may have changed it while this one waited.
  LARGE_INTEGER oldSize = {};
  if (::GetFileSizeEx(file, &oldSize) == 0) return WriteResult::notWritten;
  const LONGLONG newSize = SizeOnDisk(text);

  const HeldControlEvents held;
  // Extending the file first finds out whether the disk has room before anything is overwritten.
  if (newSize > oldSize.QuadPart && !SetSize(file, newSize)) {
    SetSize(file, oldSize.QuadPart);
    return WriteResult::notWritten;
  }
  LARGE_INTEGER start = {};
  if (::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == 0) return WriteResult::notWritten;
  return WriteText(file, text) && ::SetEndOfFile(file) != 0 ? WriteResult::written
                                                            : WriteResult::notWritten;
}

}  // namespace

bool IsStandardOutput(const std::string& name) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  return output != nullptr && output != INVALID_HANDLE_VALUE && system::IsFileOf(output, name);
}

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  // Opened as a plain fopen(name, "w") opens it, but without cutting it: shared with readers and
  // writers, so that a viewer holding the report open does not stand in the way.
  FileHandle file(::CreateFileA(name.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return WriteResult::notOpened;
  const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
    const bool written = WriteText(file.Get(), text);
    return file.Close() && written ? WriteResult::written : WriteResult::notWritten;
  }
  if (IsRunningProgram(file.Get()) || IsReadOnly(file.Get())) return WriteResult::notOpened;

  const WriteResult result = OverwriteDiskFile(file.Get(), text);
  const bool closed = file.Close();
  if (result != WriteResult::written && created) ::DeleteFileA(name.c_str());
  return closed ? result : WriteResult::notWritten;
}

}  // namespace tarnwick
