#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "delivery/file_primitives.h"
#include "delivery/output_file.h"
#include "system/write_all.h"

namespace tarnwick {
namespace delivery {
namespace {

using system::FileHandle;

// The exit status of a program that Ctrl-C or Ctrl-Break ended (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByControlEvent = 0xC000013A;

// Every open shares the file with readers, writers and deleters, as a plain fopen does, so that
// a viewer holding the report open does not stand in the way.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether Ctrl-C or Ctrl-Break came while held.
std::atomic<bool> controlEventCame{false};

BOOL WINAPI HoldControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  controlEventCame = true;
  return TRUE;
}

// A file this run creates is shared with no reader until the run lets go of it, whole: a reader
// gets a sharing violation meanwhile, never a report half written.
constexpr DWORD kShareWithNoReader = FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::string& name, DWORD access, DWORD disposition, DWORD share = kShareAll) {
  return ::CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Whether the file is marked read-only. Windows refuses to open such a file for writing, but not
// every file system that carries the mark does (wine's, for the superuser): the mark is honoured
// wherever the file lies.
bool IsReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information = {};
  return ::GetFileInformationByHandle(file, &information) != 0 &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Opens `name` for reading and writing without cutting it, creating it where it is missing. Only
// the exclusive create asks for DELETE access: a viewer that holds an existing report open without
// sharing deletion (as fopen(name, "r") does) would refuse an open that asked for it.
OpenedFile OpenByName(const std::string& name) {
  constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
  // Taken before the create: nothing is allocated once the file exists.
  std::string path = name;
  OpenedFile opened;
  opened.readable = true;
  opened.file = FileHandle(Open(name, kReadWrite | DELETE, CREATE_NEW, kShareWithNoReader));
  if (opened.file.IsOpen()) {
    opened.createdPath = std::move(path);
    return opened;
  }
  opened.file = FileHandle(Open(name, kReadWrite, OPEN_EXISTING));
  if (opened.file.IsOpen()) return opened;
  if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    // A file that may be written but not read is written without a way back.
    opened.readable = false;
    opened.file = FileHandle(Open(name, GENERIC_WRITE, OPEN_EXISTING));
    return opened;
  }
  // The name is there but leads to no file: a dangling link, whose target is created through it,
  // or a file removed in the meantime.
  opened.file = FileHandle(Open(name, kReadWrite | DELETE, OPEN_ALWAYS, kShareWithNoReader));
  if (opened.file.IsOpen() && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    opened.createdPath = std::move(path);
  }
  return opened;
}

}  // namespace

HeldSignals::HeldSignals() { ::SetConsoleCtrlHandler(HoldControlEvent, TRUE); }

HeldSignals::~HeldSignals() {
  ::SetConsoleCtrlHandler(HoldControlEvent, FALSE);
  if (controlEventCame) ::ExitProcess(kEndedByControlEvent);
}

EndingSignals::EndingSignals() = default;

bool EndingSignals::Pending() const { return controlEventCame; }

// Ctrl-C and Ctrl-Break are held from before the create, and kept held only where this run
// created the file.
OpenedFile OpenForWriting(const std::string& name, std::optional<HeldSignals>& held) {
  held.emplace();
  OpenedFile opened = OpenByName(name);
  if (opened.createdPath.empty()) held.reset();
  if (opened.file.IsOpen() && ::GetFileType(opened.file.Get()) == FILE_TYPE_DISK) {
    opened.regularAtOpen = true;
    if (IsReadOnly(opened.file.Get())) return OpenedFile{};
  }
  return opened;
}

bool IsTheProgram(const RunningProgram& program, OpenFile file) { return program.Is(file); }

bool KeepOffStandardStreams(OpenedFile& /*opened*/) { return true; }

FileKind KindOf(OpenFile file) {
  switch (::GetFileType(file)) {
    case FILE_TYPE_DISK:
      return FileKind::regular;
    case FILE_TYPE_UNKNOWN:
      return ::GetLastError() == NO_ERROR ? FileKind::stream : FileKind::unknown;
    default:
      return FileKind::stream;
  }
}

LockAttempt TryLock(OpenFile file) {
  OVERLAPPED whole = {};
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole) != 0) {
    return LockAttempt::locked;
  }
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? LockAttempt::busy : LockAttempt::failed;
}

// A file marked for deletion keeps its name until its last handle is closed, but is gone then,
// report and all.
bool NameLeadsTo(OpenFile file, const std::string& name) {
  FILE_STANDARD_INFO standard = {};
  return ::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) != 0 &&
         standard.DeletePending == 0 && system::IsFileOf(file, name);
}

std::optional<std::uint64_t> LengthOf(OpenFile file) {
  LARGE_INTEGER length = {};
  if (::GetFileSizeEx(file, &length) == 0) return std::nullopt;
  return static_cast<std::uint64_t>(length.QuadPart);
}

// Windows sets no limit on a file's size for a program.
bool ExceedsFileSizeLimit(std::uint64_t /*length*/) { return false; }

bool ReadAt(OpenFile file, std::uint64_t offset, char* bytes, std::uint64_t size) {
  if (!system::SeekTo(file, static_cast<LONGLONG>(offset))) return false;
  for (std::uint64_t done = 0; done < size;) {
    // One call reads at most what a DWORD counts.
    const auto part = static_cast<DWORD>(std::min<std::uint64_t>(size - done, MAXDWORD));
    DWORD read = 0;
    if (::ReadFile(file, bytes + done, part, &read, nullptr) == 0 || read == 0) return false;
    done += read;
  }
  return true;
}

bool WriteAt(OpenFile file, std::uint64_t offset, std::string_view bytes) {
  return system::SeekTo(file, static_cast<LONGLONG>(offset)) && system::WriteAll(file, bytes);
}

bool SetLength(OpenFile file, std::uint64_t length) {
  return system::SetLength(file, static_cast<LONGLONG>(length));
}

bool Synchronise(OpenFile file) { return ::FlushFileBuffers(file) != 0; }

bool WriteToStream(OpenFile file, std::string_view bytes) { return system::WriteAll(file, bytes); }

// Marked for deletion: it goes when its last handle is closed.
void RemoveCreated(const OpenedFile& opened) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  // Whether it went or not, the run's result is already settled by what failed before.
  static_cast<void>(::SetFileInformationByHandle(opened.file.Get(), FileDispositionInfo,
                                                 &disposition, sizeof disposition));
}

// Windows has no file without a name: a new report is created at its name, and the old tail is
// kept in memory.
bool NameIsFree(const std::string& /*name*/) { return false; }

OwnedFile OpenFolder(const std::string& /*path*/) { return OwnedFile(); }

OwnedFile CreateNameless(OpenFile /*folder*/) { return OwnedFile(); }

Naming GiveName(OpenFile /*file*/, OpenFile /*folder*/, const std::string& /*leaf*/) {
  return Naming::refused;
}

bool SynchroniseFolder(OpenFile /*folder*/) { return true; }

// A folder's entries are in the file system's journal; Windows flushes no folder by a handle a
// plain user can open.
bool SynchroniseFolderOf(const std::string& /*path*/) { return true; }

void RemoveName(OpenFile /*folder*/, const std::string& /*leaf*/) {}

// Every byte is taken as data: only the tail of a report is ever copied, into memory.
std::optional<std::uint64_t> NextData(OpenFile /*file*/, std::uint64_t offset) { return offset; }

std::uint64_t NextHole(OpenFile /*file*/, std::uint64_t /*offset*/, std::uint64_t end) {
  return end;
}

std::uint64_t BlockSizeOf(OpenFile /*file*/) { return 4096; }

RangeCopy CopyRange(OpenFile /*from*/, OpenFile /*to*/, std::uint64_t /*offset*/,
                    std::uint64_t /*size*/) {
  return RangeCopy::unsupported;
}

BytesOnDisk::BytesOnDisk(std::string_view text) {
  widened.reserve(text.size() +
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  for (const char c : text) {
    if (c == '\n') widened += '\r';
    widened += c;
  }
  bytes = widened;
}

}  // namespace delivery

}  // namespace tarnwick
