#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "delivery/file_primitives.h"

namespace tarnwick::delivery {

// The old tail that a shorter report cuts off is kept in memory, where no file can be made for it,
// up to this size; beyond it, it is not kept at all.
constexpr std::uint64_t kTailInMemoryLimit = std::uint64_t{16} << 20;

// What it takes to put a file back as it was when writing a new content into it fails halfway:
// its old length, the old bytes the new content overwrites (in memory) and the old tail that a
// shorter content cuts off (in a nameless file beside the report, copied without its holes;
// else in memory up to kTailInMemoryLimit; beyond that, not kept). The memory it takes is
// bounded by the new content.
class UndoCopy {
 public:
  // Takes the length `oldLength` of `file` and, where the file can be read, the bytes that a
  // content of `newLength` bytes overwrites or cuts off, before anything in it is changed. A file
  // for the tail is made in `folder`. The one step that allocates; false when the file cannot be
  // read though it should.
  [[nodiscard]] bool Keep(OpenFile file, const std::string& folder, std::uint64_t oldLength,
                          std::uint64_t newLength, bool readable);
  // Gives `file` its old length first, so that the length returns whatever else does; then
  // writes the kept bytes back and synchronises them, each step taken only where the one before
  // it succeeded. A file whose tail was not kept and is cut off already is left as it is, the
  // new content in it: the old one cannot come back whole. Allocates nothing. False when any step
  // failed, or the file was left so.
  [[nodiscard]] bool PutBack(OpenFile file) const;

 private:
  std::uint64_t oldSize = 0;
  // The old bytes [0, headSize).
  std::unique_ptr<char[]> head;
  std::uint64_t headSize = 0;
  // The old tail [tailStart, oldSize) in memory, or in tailFile at the same offsets.
  std::unique_ptr<char[]> tail;
  std::uint64_t tailStart = 0;
  OwnedFile tailFile;
  bool tailKept = true;
  // For copying the tail where the kernel cannot copy it, made before the file.
  std::unique_ptr<char[]> buffer;
};

// Copies the data of [begin, end) in `from` to the same offsets in `to`, leaving out its holes:
// inside the kernel where it can, else through `buffer` of `bufferSize` bytes.
[[nodiscard]] bool CopyData(OpenFile from, OpenFile to, std::uint64_t begin, std::uint64_t end,
                            char* buffer, std::uint64_t bufferSize);

}  // namespace tarnwick::delivery
