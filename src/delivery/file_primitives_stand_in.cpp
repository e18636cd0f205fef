/*
 * Implements the file primitives in memory for the step tests. Each primitive first passes through
 * Called, which logs a Call, counts the nth call of its Step and runs every matching Rule. The
 * primitive then either reports the failure or works on the shared Files that TheFiles returns.
 * Returned handles are real system handles on the null device, and a side map ties each one to a
 * file number or a folder path. Writes change bytes and the data map, while only Synchronise and
 * the folder synchronisations copy into stored and storedNames.
 */
#include "delivery/file_primitives_stand_in.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

#include <algorithm>
#include <cstddef>

#include "delivery/file_primitives.h"

namespace tarnwick::delivery {
namespace stand_in {
namespace {

// What an open handle of the stand-in stands for: a file, or the folder `folder` names.
struct Handle {
  // Index into TheFiles().files, or -1 for a folder handle.
  int file = -1;
  bool isFolder = false;
  std::string folder;
};

// Entries are never erased here; if the system reuses a handle value, the next NewHandle
// overwrites its entry.
std::map<OpenFile, Handle>& Handles() {
  static std::map<OpenFile, Handle> handles;
  return handles;
}

// One-based count of calls per step, matched against Rule::nth; Reset clears it but leaves Handles
// alone.
std::map<Step, int>& Counts() {
  static std::map<Step, int> counts;
  return counts;
}

// A real handle of the system, so that its owner can close it, that stands for `handle`.
OwnedFile NewHandle(const Handle& handle) {
#ifdef _WIN32
  OwnedFile owned(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
#else
  OwnedFile owned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
#endif
  // If the null device fails to open, no entry is recorded and the unopened handle is returned.
  if (owned.IsOpen()) Handles()[owned.Get()] = handle;
  return owned;
}

// Gives -1 for a folder handle or an unknown one.
int FileOf(OpenFile handle) {
  const auto found = Handles().find(handle);
  return found == Handles().end() ? -1 : found->second.file;
}

// A -1 from FileOf converts to the largest size_t, so at() throws std::out_of_range for a folder
// or unknown handle.
File& Of(OpenFile handle) { return TheFiles().files.at(static_cast<std::size_t>(FileOf(handle))); }

// Linear scan of the name values; a file with several names is still simply named.
bool IsNamed(int file) {
  const auto& names = TheFiles().names;
  return std::any_of(names.begin(), names.end(),
                     [file](const auto& entry) { return entry.second == file; });
}

// Logs the call and runs the rules for it; the failing rule, if any.
const Rule* Called(Step step, int file = -1) {
  Files& files = TheFiles();
  // The call is logged before any rule runs, so failing calls appear in calls too; held is true
  // while any HeldSignals is alive.
  files.calls.push_back({step, file, files.heldDepth > 0, file >= 0 && IsNamed(file)});
  // The count is bumped first, so the first call matches nth 1.
  const int nth = ++Counts()[step];
  const Rule* failing = nullptr;
  // Every matching rule's action runs, even after one has failed, and the first failing rule is
  // returned, so its how decides. With rules {write, 2} and {write, 0, false, 0, action}, the
  // second write runs the action and fails.
  for (const Rule& rule : files.rules) {
    if (rule.step != step || (rule.nth != 0 && rule.nth != nth)) continue;
    if (rule.action) rule.action();
    if (rule.fails && !failing) failing = &rule;
  }
  return failing;
}

void Resize(File& file, std::uint64_t length) {
  // Grows with zeros or truncates, and keeps ceil(length / kBlock) block flags: length 10 gives 3.
  // New blocks start as holes.
  file.bytes.resize(static_cast<std::size_t>(length), '\0');
  file.data.resize(static_cast<std::size_t>((length + kBlock - 1) / kBlock), false);
}

void Write(File& file, std::uint64_t offset, const std::string& bytes) {
  if (offset + bytes.size() > file.bytes.size()) Resize(file, offset + bytes.size());
  file.bytes.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
  // Marks each block that the written range overlaps: offset 3 with 2 bytes marks blocks 0 and 1.
  // A gap before offset stays a hole.
  for (std::uint64_t block = offset / kBlock; block * kBlock < offset + bytes.size(); ++block) {
    file.data[static_cast<std::size_t>(block)] = true;
  }
}

}  // namespace

const char* NameOf(Step step) {
  static const char* const kNames[] = {"open",
                                       "kind",
                                       "program",
                                       "lock",
                                       "nameLeadsTo",
                                       "length",
                                       "sizeLimit",
                                       "read",
                                       "write",
                                       "setLength",
                                       "synchronise",
                                       "remove",
                                       "nameIsFree",
                                       "openFolder",
                                       "createNameless",
                                       "giveName",
                                       "synchroniseFolder",
                                       "removeName",
                                       "nextData",
                                       "nextHole",
                                       "copyRange",
                                       "writeToStream"};
  // kNames follows the order of Step's enumerators, so the cast picks the matching name.
  return kNames[static_cast<int>(step)];
}

// A name already in use is pointed at the new number, and the old file stays in files without that
// name.
int Files::Put(const std::string& name, const std::string& bytes) {
  File file;
  Write(file, 0, bytes);
  file.stored = file.bytes;
  files.push_back(file);
  const int number = static_cast<int>(files.size()) - 1;
  names[name] = number;
  storedNames[name] = number;
  return number;
}

std::optional<std::string> Files::At(const std::string& name) const {
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return files.at(static_cast<std::size_t>(found->second)).bytes;
}

// Reads the power-cut view: the stored name map and the stored bytes.
std::optional<std::string> Files::StoredAt(const std::string& name) const {
  const auto found = storedNames.find(name);
  if (found == storedNames.end()) return std::nullopt;
  return files.at(static_cast<std::size_t>(found->second)).stored;
}

Files& TheFiles() {
  static Files files;
  return files;
}

void Reset() {
  TheFiles() = Files();
  Counts().clear();
}

}  // namespace stand_in

using stand_in::Called;
using stand_in::FileOf;
using stand_in::Of;
using stand_in::Step;
using stand_in::TheFiles;

HeldSignals::HeldSignals() { ++TheFiles().heldDepth; }
HeldSignals::~HeldSignals() { --TheFiles().heldDepth; }

EndingSignals::EndingSignals() = default;
// Reports the flag kept on Files, which is only read in this file.
bool EndingSignals::Pending() const { return TheFiles().signalPending; }

OpenedFile OpenForWriting(const std::string& name, std::optional<HeldSignals>& held) {
  OpenedFile opened;
  // A failing open returns an unopened OpenedFile with no signals held.
  if (Called(Step::open)) return opened;
  stand_in::Files& files = TheFiles();
  auto found = files.names.find(name);
  // A new name gets a default file (regular, readable) and signals are held. The name goes into
  // names but not storedNames, so a power cut loses it until SynchroniseFolder runs.
  if (found == files.names.end()) {
    held.emplace();
    files.files.emplace_back();
    found = files.names.emplace(name, static_cast<int>(files.files.size()) - 1).first;
    opened.createdPath = name;
  }
  const stand_in::File& file = files.files.at(static_cast<std::size_t>(found->second));
  opened.file = stand_in::NewHandle({found->second, false, {}});
  opened.readable = file.readable;
  opened.regularAtOpen = file.regular;
  return opened;
}

bool IsTheProgram(const RunningProgram& /*program*/, OpenFile file) {
  // A failing rule is logged but ignored; the answer comes from isTheProgram.
  static_cast<void>(Called(Step::program, FileOf(file)));
  return Of(file).isTheProgram;
}

bool KeepOffStandardStreams(OpenedFile& /*opened*/) { return true; }

FileKind KindOf(OpenFile file) {
  if (Called(Step::kind, FileOf(file))) return FileKind::unknown;
  return Of(file).regular ? FileKind::regular : FileKind::stream;
}

LockAttempt TryLock(OpenFile file) {
  if (const stand_in::Rule* rule = Called(Step::lock, FileOf(file))) {
    // After the rules, lockedFor counts down: with 2, tries give busy, busy, then locked.
    return rule->how == 1 ? LockAttempt::busy : LockAttempt::failed;
  }
  if (Of(file).lockedFor > 0) {
    --Of(file).lockedFor;
    return LockAttempt::busy;
  }
  return LockAttempt::locked;
}

bool NameLeadsTo(OpenFile file, const std::string& name) {
  if (Called(Step::nameLeadsTo, FileOf(file))) return false;
  const auto found = TheFiles().names.find(name);
  // True only while the name maps to this very file number.
  return found != TheFiles().names.end() && found->second == FileOf(file);
}

std::optional<std::uint64_t> LengthOf(OpenFile file) {
  if (Called(Step::length, FileOf(file))) return std::nullopt;
  return Of(file).bytes.size();
}

bool ExceedsFileSizeLimit(std::uint64_t length) {
  // sizeLimit defaults to UINT64_MAX, so only a rule or a lowered limit makes this true.
  return Called(Step::sizeLimit) != nullptr || length > TheFiles().sizeLimit;
}

bool ReadAt(OpenFile file, std::uint64_t offset, char* bytes, std::uint64_t size) {
  const stand_in::File& read = Of(file);
  // Reading past the end fails instead of returning a short read.
  if (Called(Step::read, FileOf(file)) || !read.readable || offset + size > read.bytes.size()) {
    return false;
  }
  std::copy_n(read.bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, bytes);
  return true;
}

// A failing write writes the first half of its bytes, as a full disk may.
bool WriteAt(OpenFile file, std::uint64_t offset, std::string_view bytes) {
  // A failing write of 5 bytes writes 2, at the same offset.
  const bool fails = Called(Step::write, FileOf(file)) != nullptr;
  stand_in::Write(Of(file), offset, std::string(fails ? bytes.substr(0, bytes.size() / 2) : bytes));
  return !fails;
}

bool SetLength(OpenFile file, std::uint64_t length) {
  // Only the written bytes change; stored keeps the old length until Synchronise.
  if (Called(Step::setLength, FileOf(file))) return false;
  stand_in::Resize(Of(file), length);
  return true;
}

// A failing synchronisation leaves the storage as it was.
bool Synchronise(OpenFile file) {
  if (Called(Step::synchronise, FileOf(file))) return false;
  // Copies the bytes only; names reach storage through a folder synchronisation.
  Of(file).stored = Of(file).bytes;
  return true;
}

bool WriteToStream(OpenFile file, std::string_view bytes) {
  if (Called(Step::writeToStream, FileOf(file))) return false;
  // A stream only appends: no offset, and the block flags are left as they were.
  Of(file).bytes += bytes;
  return true;
}

void RemoveCreated(const OpenedFile& opened) {
  // Only the name goes, and only from names; the file stays in files, and storedNames keeps it
  // until a folder synchronisation.
  if (Called(Step::remove, FileOf(opened.file.Get()))) return;
  TheFiles().names.erase(opened.createdPath);
}

bool NameIsFree(const std::string& name) {
  // A failing rule makes the name read as taken.
  return Called(Step::nameIsFree) == nullptr && TheFiles().names.count(name) == 0;
}

OwnedFile OpenFolder(const std::string& path) {
  if (Called(Step::openFolder)) return OwnedFile();
  // The folder's path is kept as the prefix that GiveName and RemoveName put before a leaf.
  return stand_in::NewHandle({-1, true, path});
}

OwnedFile CreateNameless(OpenFile /*folder*/) {
  if (Called(Step::createNameless)) return OwnedFile();
  stand_in::Files& files = TheFiles();
  files.files.emplace_back();
  // The new file is in no name map, so its calls log named as false until GiveName succeeds.
  return stand_in::NewHandle({static_cast<int>(files.files.size()) - 1, false, {}});
}

Naming GiveName(OpenFile file, OpenFile folder, const std::string& leaf) {
  // Built before the call is logged, so an unknown folder handle throws from at() first.
  const std::string name = stand_in::Handles().at(folder).folder + leaf;
  if (const stand_in::Rule* rule = Called(Step::giveName, FileOf(file))) {
    return rule->how == 1 ? Naming::taken : Naming::refused;
  }
  // emplace refuses an existing name, so the name keeps its file and the result is taken.
  if (!TheFiles().names.emplace(name, FileOf(file)).second) return Naming::taken;
  return Naming::named;
}

bool SynchroniseFolder(OpenFile /*folder*/) {
  if (Called(Step::synchroniseFolder)) return false;
  // Copies the whole name map, whichever folder is given; SynchroniseFolderOf does the same under
  // the same step.
  TheFiles().storedNames = TheFiles().names;
  return true;
}

bool SynchroniseFolderOf(const std::string& /*path*/) {
  if (Called(Step::synchroniseFolder)) return false;
  TheFiles().storedNames = TheFiles().names;
  return true;
}

void RemoveName(OpenFile folder, const std::string& leaf) {
  if (Called(Step::removeName)) return;
  // Erasing a name that is not there changes nothing.
  TheFiles().names.erase(stand_in::Handles().at(folder).folder + leaf);
}

std::optional<std::uint64_t> NextData(OpenFile file, std::uint64_t offset) {
  static_cast<void>(Called(Step::nextData, FileOf(file)));
  const stand_in::File& walked = Of(file);
  // Scans from offset's block to the first data block. The max keeps an offset that is already
  // inside data: with blocks [hole, data], offset 1 gives 4, offset 5 gives 5, and past the last
  // data block the result is nothing.
  for (std::uint64_t block = offset / stand_in::kBlock; block < walked.data.size(); ++block) {
    if (walked.data[static_cast<std::size_t>(block)]) {
      return std::max(offset, block * stand_in::kBlock);
    }
  }
  return std::nullopt;
}

std::uint64_t NextHole(OpenFile file, std::uint64_t offset, std::uint64_t end) {
  static_cast<void>(Called(Step::nextHole, FileOf(file)));
  const stand_in::File& walked = Of(file);
  std::uint64_t block = offset / stand_in::kBlock;
  while (block < walked.data.size() && walked.data[static_cast<std::size_t>(block)]) ++block;
  // Start of the first hole, capped by the length and by end. With blocks [data, data, hole] and
  // 10 bytes, offset 2 and end 20 give 8; with all three blocks as data, the cap gives 10.
  return std::min(end, std::min<std::uint64_t>(block * stand_in::kBlock, walked.bytes.size()));
}

std::uint64_t BlockSizeOf(OpenFile /*file*/) { return stand_in::kBlock; }

RangeCopy CopyRange(OpenFile from, OpenFile to, std::uint64_t offset, std::uint64_t size) {
  if (const stand_in::Rule* rule = Called(Step::copyRange, FileOf(from))) {
    // With how 1 the copy is unsupported; otherwise it failed.
    return rule->how == 1 ? RangeCopy::unsupported : RangeCopy::failed;
  }
  const stand_in::File& source = Of(from);
  // The range is written at the same offset in the target, marking its blocks as data, and is
  // counted in bytesCopied.
  if (offset + size > source.bytes.size()) return RangeCopy::failed;
  stand_in::Write(
      Of(to), offset,
      source.bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
  TheFiles().bytesCopied += size;
  return RangeCopy::copied;
}

// Bytes are kept as given, with no change to line endings.
BytesOnDisk::BytesOnDisk(std::string_view text) : bytes(text) {}

}  // namespace tarnwick::delivery
