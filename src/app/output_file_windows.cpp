#include "app/output_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>

#include "app/lock_wait.h"
#include "system/file_handle.h"
#include "system/same_file.h"
#include "system/undo_copy.h"
#include "system/write_all.h"

namespace tarnwick {
namespace {

using system::FileHandle;

// Bytes handed to the system per write while line endings are widened.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

// The exit status of a program that Ctrl-C or Ctrl-Break ended (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByControlEvent = 0xC000013A;

// Every open shares the file with readers, writers and deleters, as a plain fopen does, so that
// a viewer holding the report open does not stand in the way.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writes `text` with every line feed preceded by a carriage return, as a file written in text
// mode gets it.
bool WriteText(HANDLE file, std::string_view text) {
  char chunk[kChunkSize];
  std::size_t used = 0;
  for (const char c : text) {
    // Room for a carriage return and the line feed after it.
    if (used + 2 > kChunkSize) {
      if (!system::WriteAll(file, std::string_view(chunk, used))) return false;
      used = 0;
    }
    if (c == '\n') chunk[used++] = '\r';
    chunk[used++] = c;
  }
  return system::WriteAll(file, std::string_view(chunk, used));
}

// The size of `text` once written: each line feed takes a carriage return before it.
LONGLONG SizeOnDisk(std::string_view text) {
  return static_cast<LONGLONG>(
      text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

// The path of this program's own executable, which the run must never overwrite; empty when it
// cannot be had within Windows' path limit.
std::string RunningProgramPath() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::string(path, length) : std::string();
}

// Whether the file is marked read-only. Windows refuses to open such a file for writing, but not
// every file system that carries the mark does (wine's, for the superuser): the mark is honoured
// wherever the file lies.
bool IsReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information = {};
  return ::GetFileInformationByHandle(file, &information) != 0 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The file opened for the report.
struct OpenedFile {
  FileHandle handle;
  // This run created it, and opened it with DELETE access, so that it can remove it again.
  bool created = false;
  // Opened for reading too, so that the bytes the report overwrites can be kept.
  bool readable = true;
};

HANDLE Open(const std::string& name, DWORD access, DWORD disposition) {
  return ::CreateFileA(name.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Opens `name` for reading and writing without cutting it, creating it where it is missing. Only
// the exclusive create asks for DELETE access: a viewer that holds an existing report open without
// sharing deletion (as fopen(name, "r") does) would refuse an open that asked for it.
OpenedFile OpenForWriting(const std::string& name) {
  constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
  OpenedFile opened{FileHandle(Open(name, kReadWrite | DELETE, CREATE_NEW)), true, true};
  if (opened.handle.IsOpen()) return opened;
  opened.created = false;
  opened.handle = FileHandle(Open(name, kReadWrite, OPEN_EXISTING));
  if (opened.handle.IsOpen()) return opened;
  if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    // A file that may be written but not read is written without a way back.
    opened.readable = false;
    opened.handle = FileHandle(Open(name, GENERIC_WRITE, OPEN_EXISTING));
    return opened;
  }
  // The name is there but leads to no file: a dangling link, whose target is created through it,
  // or a file removed in the meantime.
  opened.handle = FileHandle(Open(name, kReadWrite | DELETE, OPEN_ALWAYS));
  opened.created = opened.handle.IsOpen() && ::GetLastError() != ERROR_ALREADY_EXISTS;
  return opened;
}

// Whether Ctrl-C or Ctrl-Break came while held.
std::atomic<bool> controlEventCame{false};

BOOL WINAPI HoldControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  controlEventCame = true;
  return TRUE;
}

// Holds Ctrl-C and Ctrl-Break while it lives; on its end, one that came in the meantime ends the
// run as it would have. The close and log-off events and TerminateProcess cannot be held.
class HeldControlEvents {
 public:
  HeldControlEvents() { ::SetConsoleCtrlHandler(HoldControlEvent, TRUE); }
  ~HeldControlEvents() {
    ::SetConsoleCtrlHandler(HoldControlEvent, FALSE);
    if (controlEventCame) ::ExitProcess(kEndedByControlEvent);
  }
  HeldControlEvents(const HeldControlEvents&) = delete;
  HeldControlEvents& operator=(const HeldControlEvents&) = delete;

  // Whether an event is waiting for the end of the hold.
  static bool EventCame() { return controlEventCame; }
};

// Takes the exclusive lock that runs writing one file take turns with, waiting for it until
// `deadline`. A held Ctrl-C or Ctrl-Break ends the wait: the run gives up rather than keep the
// user waiting for another run.
bool LockExclusively(HANDLE file, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    OVERLAPPED whole = {};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole) != 0) {
      return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION || HeldControlEvents::EventCame() ||
        std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(kLockRetryInterval);
  }
}

// Whether `name` still leads to the open file, which may have been renamed, replaced or marked
// for deletion while the run waited for its lock. A file marked for deletion keeps its name
// until its last handle is closed, but is gone then, report and all.
bool NameLeadsTo(const std::string& name, HANDLE file) {
  FILE_STANDARD_INFO standard = {};
  return ::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) != 0 &&
         standard.DeletePending == 0 && system::IsFileOf(file, name);
}

// Marks the open file for deletion: it goes when its last handle is closed.
void RemoveByHandle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Writes `text`, `newSize` bytes on disk, over the locked file on disk, whole or not at all.
WriteResult OverwriteLockedFile(const OpenedFile& file, std::string_view text, LONGLONG newSize) {
  const HANDLE handle = file.handle.Get();
  // Read with the lock held: another run may have changed it while this one waited.
  LARGE_INTEGER oldSize = {};
  if (::GetFileSizeEx(handle, &oldSize) == 0) return WriteResult::notWritten;
  // Only a file this run made, and that no other run wrote into while this one waited, is its
  // own to remove.
  const bool removable = file.created && oldSize.QuadPart == 0;
  // All that undoing the write takes is had before the first change; of a file that cannot be
  // read, only its length.
  system::UndoCopy undo;
  const auto old = static_cast<std::uint64_t>(oldSize.QuadPart);
  if (!undo.Keep(handle, old, file.readable ? static_cast<std::uint64_t>(newSize) : 0)) {
    return WriteResult::notWritten;
  }
  // Extending the file first finds out early whether the disk has room. Where the file system
  // extends a file without allocating it (wine's drives), it proves nothing, and the undo copy
  // alone keeps the old report.
  if ((newSize <= oldSize.QuadPart || system::SetLength(handle, newSize)) &&
      system::SeekTo(handle, 0) && WriteText(handle, text) && ::SetEndOfFile(handle) != 0) {
    return WriteResult::written;
  }
  undo.PutBack(handle);
  if (removable) RemoveByHandle(handle);
  return WriteResult::notWritten;
}

}  // namespace

bool IsStandardOutput(const std::string& name) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  return output != nullptr && output != INVALID_HANDLE_VALUE && system::IsFileOf(output, name);
}

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  // Had before the file may be created: nothing is allocated after that, so that running out of
  // memory cannot leave a new file behind.
  const std::string runningProgram = RunningProgramPath();
  const LONGLONG newSize = SizeOnDisk(text);
  const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
  // Ctrl-C and Ctrl-Break wait from the create until the file is whole, or as it was and its
  // handle closed (a file this run removes goes only then). Opening a file does not block for
  // ever on Windows, so the hold may span it.
  std::optional<HeldControlEvents> held(std::in_place);
  for (int reopened = 0; reopened <= kReopenLimit; ++reopened) {
    OpenedFile file = OpenForWriting(name);
    if (!file.handle.IsOpen()) return WriteResult::notOpened;
    if (::GetFileType(file.handle.Get()) != FILE_TYPE_DISK) {
      // A pipe or a device is written as it is, and may wait for its reader as long as it takes:
      // Ctrl-C is not held across that.
      held.reset();
      const bool written = WriteText(file.handle.Get(), text);
      return file.handle.Close() && written ? WriteResult::written : WriteResult::notWritten;
    }
    if (system::IsFileOf(file.handle.Get(), runningProgram) || IsReadOnly(file.handle.Get())) {
      return WriteResult::notOpened;
    }
    // After a timeout or a Ctrl-C another run holds the file: a file this run created is its now.
    if (!LockExclusively(file.handle.Get(), deadline)) return WriteResult::notWritten;
    if (!NameLeadsTo(name, file.handle.Get())) continue;
    const WriteResult result = OverwriteLockedFile(file, text, newSize);
    return file.handle.Close() ? result : WriteResult::notWritten;
  }
  return WriteResult::notOpened;
}

}  // namespace tarnwick
