#pragma once

// A stand-in for file_primitives.h that keeps files and folder entries in memory, linked in place
// of the platform's file in the step tests: every call is logged, any call can be made to fail,
// and what is on the storage is kept apart from what is written, as a power cut would find it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::delivery::stand_in {

// The primitives, one value each.
enum class Step {
  open,
  kind,
  program,
  lock,
  nameLeadsTo,
  length,
  sizeLimit,
  read,
  write,
  setLength,
  synchronise,
  remove,
  nameIsFree,
  openFolder,
  createNameless,
  giveName,
  synchroniseFolder,
  removeName,
  nextData,
  nextHole,
  copyRange,
  writeToStream,
};
const char* NameOf(Step step);

// The blocks in which files keep data or holes.
constexpr std::uint64_t kBlock = 4;

struct File {
  std::string bytes;
  // Per block of kBlock bytes: whether it holds data (else it is a hole, read as zeros).
  std::vector<bool> data;
  // The bytes as the storage has them: what a power cut leaves.
  std::string stored;
  bool regular = true;
  bool readable = true;
  // The running program's own file, which the kernel let the run open for writing.
  bool isTheProgram = false;
  // How many more tries of its lock find it held by another process.
  int lockedFor = 0;
};

// One call of a primitive: on which file (-1 for none), whether the ending signals were held,
// and whether the file had a name then.
struct Call {
  Step step;
  int file;
  bool held;
  bool named;
};

// What happens at the `nth` call of `step` (counted from 1; 0: every call): `action` runs first
// (another process at work), then the call fails where `fails`. `how` picks a failure where a
// call has more than one: GiveName taken (1) or refused (0), CopyRange unsupported (1) or failed
// (0), TryLock busy (1) or failed (0).
struct Rule {
  Rule(Step step, int nth, bool fails = true, int how = 0, std::function<void()> action = {})
      : step(step), nth(nth), fails(fails), how(how), action(std::move(action)) {}
  Step step;
  int nth;
  bool fails;
  int how;
  std::function<void()> action;
};

// The files and the one folder they are named in, as the primitives see them.
struct Files {
  std::vector<File> files;
  // The names in the folder ("dir/" + leaf), and what is on the storage of them.
  std::map<std::string, int> names;
  std::map<std::string, int> storedNames;
  std::vector<Rule> rules;
  std::vector<Call> calls;
  // Bytes copied inside the "kernel", by CopyRange.
  std::uint64_t bytesCopied = 0;
  int heldDepth = 0;
  bool signalPending = false;
  std::uint64_t sizeLimit = UINT64_MAX;

  // Puts a regular file with `bytes` at `name`, both on the storage; returns its number.
  int Put(const std::string& name, const std::string& bytes);
  // The bytes of the file at `name`, as written and as stored; nothing where there is none.
  std::optional<std::string> At(const std::string& name) const;
  std::optional<std::string> StoredAt(const std::string& name) const;
};

// The one set of files the primitives work on: fresh (empty) after Reset.
Files& TheFiles();
void Reset();

}  // namespace tarnwick::delivery::stand_in
