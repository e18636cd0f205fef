#pragma once

// What writing the report file asks of the operating system, one call each: the steps of the
// write stand once, in output_file.cpp; each platform's file_primitives_<platform>.cpp holds
// only these calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/open_file.h"
#include "system/running_program.h"
#include "system/same_file.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace tarnwick::delivery {

using system::OpenFile;
using system::OwnedFile;
// The running program's own file, which the run must never overwrite: not every kernel refuses
// to open it for writing.
using system::RunningProgram;

// Holds the signals that end a run from outside (Ctrl-C and Ctrl-Break on Windows) while it
// lives; on its end, one that came in the meantime ends the run as it would have.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous{};
#endif
};

// The ending signals as the run found them at its start, read before anything holds them: one
// that was blocked then (by the program that started this one) can never end the run.
class EndingSignals {
 public:
  EndingSignals();
  // Whether an ending signal that can act waits to be delivered: held by this run, neither
  // ignored nor blocked since the start.
  bool Pending() const;

 private:
#ifndef _WIN32
  sigset_t blockedAtStart{};
#endif
};

// The report file as this run opened it.
struct OpenedFile {
  OwnedFile file;
  // This run's exclusive create made the file, at this path (the name, or the end of its
  // dangling link); empty when the run found the file there.
  std::string createdPath;
  // Opened for reading too, so that the bytes the report overwrites can be kept.
  bool readable = false;
  // The name led to a regular file when it was opened: a file of another kind found now was
  // swapped in meanwhile.
  bool regularAtOpen = false;
};

// Opens `name` for writing without cutting it, creating it where it is missing; the signals are
// held (in `held`) from the moment a file may be made. An empty `file` when it cannot be opened,
// or when it is a file that must not be written (read-only on Windows).
OpenedFile OpenForWriting(const std::string& name, std::optional<HeldSignals>& held);

// Whether `file` is the running program's own file, which the run must never overwrite: not every
// kernel refuses to open it for writing.
bool IsTheProgram(const RunningProgram& program, OpenFile file);

// Moves the file off the numbers of standard output and error, where an open may put it when
// those are closed: what the run prints later must not land in the report. False when it cannot.
bool KeepOffStandardStreams(OpenedFile& opened);

enum class FileKind { regular, stream, unknown };
// A regular file on disk; a FIFO, pipe or device (a stream); unknown when it cannot be told.
FileKind KindOf(OpenFile file);

enum class LockAttempt { locked, busy, failed };
// Tries once to take the exclusive lock that runs writing one file take turns with. Locked on a
// file system without locks, which is written without.
LockAttempt TryLock(OpenFile file);

// Whether `name` still leads to the open file (not renamed, replaced or marked for deletion).
bool NameLeadsTo(OpenFile file, const std::string& name);

// The file's length on disk, nothing when it cannot be had.
std::optional<std::uint64_t> LengthOf(OpenFile file);

// Whether a file-size limit keeps a file from growing to `length` bytes.
bool ExceedsFileSizeLimit(std::uint64_t length);

// Reads exactly `size` bytes at `offset`; false when they cannot all be read.
[[nodiscard]] bool ReadAt(OpenFile file, std::uint64_t offset, char* bytes, std::uint64_t size);
// Writes all of `bytes` at `offset`; false when they cannot all be written.
[[nodiscard]] bool WriteAt(OpenFile file, std::uint64_t offset, std::string_view bytes);
// Cuts or extends the file to `length` bytes.
[[nodiscard]] bool SetLength(OpenFile file, std::uint64_t length);
// Waits until what was written is on the storage, so that an error the storage reports only
// then (a full thin volume, NFS) shows while the run can still undo.
[[nodiscard]] bool Synchronise(OpenFile file);
// Writes all of `bytes` to a stream (a FIFO, pipe or device) as it comes.
[[nodiscard]] bool WriteToStream(OpenFile file, std::string_view bytes);

// Removes the file this run created, which it holds at `opened.createdPath`.
void RemoveCreated(const OpenedFile& opened);

// A new report is made without a name and named once whole, where the system allows it (Linux's
// O_TMPFILE); the old report's tail that a shorter report cuts off is kept in such a file too.
// Every descriptor these return is off the numbers of the standard streams.

// Whether nothing at all is at `name`, not even a dangling link. Never on Windows, which has no
// file without a name.
bool NameIsFree(const std::string& name);
// The folder `path` (empty: the working directory), opened so that files can be made in it and
// its entries synchronised; not open where it cannot be.
OwnedFile OpenFolder(const std::string& path);
// A new file without a name in `folder`, readable and writable, made as a plain create makes one
// (mode 0666 less the umask, the folder's default ACL and group); not open where the system or
// the file system has none, or refuses it.
OwnedFile CreateNameless(OpenFile folder);

enum class Naming {
  named,
  // Another file has the name now; nothing was changed.
  taken,
  // The system cannot give this file a name; no name was made.
  refused,
};
// Gives the nameless `file` the name `leaf` in `folder`.
Naming GiveName(OpenFile file, OpenFile folder, const std::string& leaf);
// Waits until the folder's entries are on the storage.
[[nodiscard]] bool SynchroniseFolder(OpenFile folder);
// The same for the folder that holds the file at `path`, opened for it without allocating;
// true where the folder cannot be opened (one the user may not read), whose entries are left to
// the file system.
[[nodiscard]] bool SynchroniseFolderOf(const std::string& path);
// Removes the name `leaf` from `folder`.
void RemoveName(OpenFile folder, const std::string& leaf);

// Where the first data at or after `offset` begins; nothing where only a hole follows. A file
// that cannot tell is all data.
std::optional<std::uint64_t> NextData(OpenFile file, std::uint64_t offset);
// Where the first hole at or after `offset` begins, `end` at most; `end` where the file cannot
// tell.
std::uint64_t NextHole(OpenFile file, std::uint64_t offset, std::uint64_t end);
// The size of the file system's blocks, at which copies can share the storage of the original.
std::uint64_t BlockSizeOf(OpenFile file);

enum class RangeCopy {
  copied,
  // Not between these two files (another file system, an older kernel): no byte was copied.
  unsupported,
  failed,
};
// Copies `size` bytes at `offset` in `from` to the same offset in `to` inside the kernel, sharing
// the storage where the file system can.
RangeCopy CopyRange(OpenFile from, OpenFile to, std::uint64_t offset, std::uint64_t size);

// The report's bytes as they go into a file: on Windows each line feed takes a carriage return
// before it, as in a file written in text mode; elsewhere the text itself.
class BytesOnDisk {
 public:
  explicit BytesOnDisk(std::string_view text);
  std::string_view Get() const { return bytes; }

 private:
#ifdef _WIN32
  std::string widened;
#endif
  std::string_view bytes;
};

}  // namespace tarnwick::delivery
