#include "delivery/output_file.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "delivery/file_primitives.h"
#include "delivery/lock_wait.h"
#include "delivery/undo_copy.h"

namespace tarnwick {
namespace {

using namespace delivery;  // NOLINT(google-build-using-namespace): the steps are its primitives
using Deadline = std::chrono::steady_clock::time_point;

// The report file while this run has it open, and the one rule by which the run removes a file:
// only one it created, holds locked, finds still empty and still at the path it created it at.
class ReportFile {
 public:
  explicit ReportFile(OpenedFile opened) : opened(std::move(opened)) {}

  OpenFile Get() const { return opened.file.Get(); }
  OpenedFile& Opened() { return opened; }

  // Takes the lock that runs writing one file take turns with, waiting for it until `deadline`
  // or until an ending signal that can act is pending (held only where this run created the
  // file; elsewhere the signal ends the run at once): the lock is tried once before that is
  // looked at, so that a run that can have the lock finishes first.
  bool Lock(Deadline deadline, const EndingSignals& ending) {
    for (;;) {
      const LockAttempt attempt = TryLock(Get());
      if (attempt == LockAttempt::locked) return locked = true;
      if (attempt == LockAttempt::failed || ending.Pending() ||
          std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(kLockRetryInterval);
    }
  }

  void RemoveIfOwn() {
    if (opened.createdPath.empty()) return;
    // A file another run holds is that run's now.
    if (!locked && TryLock(Get()) != LockAttempt::locked) return;
    locked = true;
    if (LengthOf(Get()) != std::uint64_t{0} || !NameLeadsTo(Get(), opened.createdPath)) {
      return;
    }
    RemoveCreated(opened);
  }

 private:
  OpenedFile opened;
  bool locked = false;
};

// The folder a name lies in, as the name spells it (empty for the working directory), and the
// name's last part there.
struct Place {
  std::string folder;
  std::string leaf;
};

Place PlaceOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {std::string(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// Makes the report a new file at `name`, which nothing has: written and synchronised without a
// name, then named, so that no one ever finds it at its name unless whole. Nothing where the
// system cannot do that, or another file took the name first: then the name is opened as it is.
// The signals are held (in `held`) from the naming on.
std::optional<WriteResult> MakeNewFile(const std::string& name, const Place& place,
                                       std::string_view bytes, std::optional<HeldSignals>& held) {
  if (place.leaf.empty() || !NameIsFree(name)) return std::nullopt;
  const OwnedFile folder = OpenFolder(place.folder);
  if (!folder.IsOpen()) return std::nullopt;
  const OwnedFile file = CreateNameless(folder.Get());
  // Locked before it is named: a reader that finds the name waits for the run to let go, and the
  // name is removed below only while this run holds the file.
  if (!file.IsOpen() || TryLock(file.Get()) != LockAttempt::locked) return std::nullopt;
  if (ExceedsFileSizeLimit(bytes.size()) ||
      !(WriteAt(file.Get(), 0, bytes) && Synchronise(file.Get()))) {
    return WriteResult::notWritten;
  }
  held.emplace();
  if (GiveName(file.Get(), folder.Get(), place.leaf) != Naming::named) {
    held.reset();
    return std::nullopt;
  }
  // The file's synchronisation does not cover its name.
  if (SynchroniseFolder(folder.Get())) return WriteResult::written;
  if (NameLeadsTo(file.Get(), name)) RemoveName(folder.Get(), place.leaf);
  return WriteResult::notWritten;
}

// Writes `bytes` over the regular file, locked by this run, whole or not at all. The file made
// for the undo copy's tail goes into `folder`. The signals are held (in `held`) from the first
// change of the file on, if not already.
WriteResult OverwriteLockedFile(ReportFile& file, std::string_view bytes, const std::string& folder,
                                std::optional<HeldSignals>& held) {
  const OpenFile handle = file.Get();
  // Read with the lock held: another run may have changed it while this one waited.
  const std::optional<std::uint64_t> oldLength = LengthOf(handle);
  const std::uint64_t newLength = bytes.size();
  if (!oldLength || ExceedsFileSizeLimit(newLength)) {
    file.RemoveIfOwn();
    return WriteResult::notWritten;
  }
  // Had before the first change; nothing for a file this run created and still finds empty.
  UndoCopy undo;
  if (!undo.Keep(handle, folder, *oldLength, newLength, file.Opened().readable)) {
    return WriteResult::notWritten;
  }
  if (!held) held.emplace();
  // The growth first: storage that cannot give new space fails here, with no old byte touched.
  const std::uint64_t overwritten = std::min(*oldLength, newLength);
  if (newLength > overwritten &&
      !(WriteAt(handle, overwritten, bytes.substr(overwritten)) && Synchronise(handle))) {
    // The old bytes are untouched: cutting the growth off is the whole undo. Where even that
    // fails, nothing more can be done, and the run says the report was not written either way.
    static_cast<void>(SetLength(handle, *oldLength) && Synchronise(handle));
    file.RemoveIfOwn();
    return WriteResult::notWritten;
  }
  // Synchronised before the cut, so that a shorter report is whole on the storage before the
  // old tail goes (an empty file's growth is synchronised already); a file this run created has
  // its name on the storage only once its folder is synchronised too.
  const bool whole =
      (overwritten == 0 ||
       (WriteAt(handle, 0, bytes.substr(0, overwritten)) && Synchronise(handle))) &&
      (newLength >= *oldLength || (SetLength(handle, newLength) && Synchronise(handle))) &&
      (file.Opened().createdPath.empty() || SynchroniseFolderOf(file.Opened().createdPath));
  if (whole) return WriteResult::written;
  // Where putting back fails too, the message is the same: the old report may then be damaged,
  // as the manual says.
  static_cast<void>(undo.PutBack(handle));
  file.RemoveIfOwn();
  return WriteResult::notWritten;
}

}  // namespace

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  // All of these before any file may be created: nothing is allocated once one is, so that
  // running out of memory cannot leave a new file behind.
  const EndingSignals ending;
  const RunningProgram program;
  const BytesOnDisk bytes(text);
  // One wait for the lock, however often the name is opened again.
  const Deadline deadline = std::chrono::steady_clock::now() + kLockTimeout;
  const Place place = PlaceOf(name);
  // Declared before the file: a signal held here takes effect only after the file is closed and
  // the clean-up is done, and it ends the run itself.
  std::optional<HeldSignals> held;
  if (const std::optional<WriteResult> made = MakeNewFile(name, place, bytes.Get(), held)) {
    return *made;
  }
  for (int reopened = 0; reopened <= kReopenLimit; ++reopened) {
    // The next open may wait for ever (a FIFO put at the name): not with the signals held.
    held.reset();
    ReportFile file(OpenForWriting(name, held));
    if (!file.Opened().file.IsOpen()) return WriteResult::notOpened;
    if (!KeepOffStandardStreams(file.Opened())) {
      file.RemoveIfOwn();
      return WriteResult::notOpened;
    }
    if (IsTheProgram(program, file.Get())) return WriteResult::notOpened;

    switch (KindOf(file.Get())) {
      case FileKind::regular:
        break;
      case FileKind::unknown:
        file.RemoveIfOwn();
        return WriteResult::notWritten;
      case FileKind::stream: {
        // Opened as a regular file a moment ago: another process swapped it.
        if (file.Opened().regularAtOpen) continue;
        // A stream may wait for its reader as long as it takes: the signals are not held across
        // that, and there is nothing to synchronise.
        held.reset();
        const bool written = WriteToStream(file.Get(), bytes.Get());
        return file.Opened().file.Close() && written ? WriteResult::written
                                                     : WriteResult::notWritten;
      }
    }
    // A file another process holds is never taken from it, not even after the wait.
    if (!file.Lock(deadline, ending)) {
      file.RemoveIfOwn();
      return WriteResult::notWritten;
    }
    // While this run waited, the name may have come to lead to another file: the report goes
    // where the name leads, and a file no name leads to is not reported as written.
    if (!NameLeadsTo(file.Get(), name)) continue;
    const WriteResult result = OverwriteLockedFile(file, bytes.Get(), place.folder, held);
    // Once the last synchronise succeeded the report is in the file and on its storage; a late
    // error of the close changes nothing of that, and releases the lock all the same.
    static_cast<void>(file.Opened().file.Close());
    return result;
  }
  // The name came to lead to another file each time it was opened.
  return WriteResult::notOpened;
}

}  // namespace tarnwick
