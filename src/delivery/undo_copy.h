#pragma once

#include <cstdint>
#include <memory>

#include "delivery/file_primitives.h"

namespace tarnwick::delivery {

// What it takes to put a file back as it was when writing a new content into it fails halfway:
// its length and its bytes before. All of its bytes: a shorter content is cut to its length
// before the last synchronise, which may still fail.
class UndoCopy {
 public:
  // Takes the length `oldLength` of `file` and, where the file can be read, its bytes, before
  // anything in it is changed. The one step that allocates; false when the file cannot be read
  // though it should.
  [[nodiscard]] bool Keep(OpenFile file, std::uint64_t oldLength, bool readable);
  // Whether the old bytes are kept, not only the old length.
  bool KeepsBytes() const { return keepsBytes; }
  // Writes the kept bytes back over the start of `file`, synchronises them and cuts the file to
  // its old length, synchronised too; each step is taken even where one before failed, so that
  // the old length returns whatever else does. Allocates nothing. False when any step failed.
  [[nodiscard]] bool PutBack(OpenFile file) const;

 private:
  std::unique_ptr<char[]> bytes;
  std::uint64_t keptSize = 0;
  std::uint64_t oldSize = 0;
  bool keepsBytes = false;
};

}  // namespace tarnwick::delivery
