#pragma once

#include <cstdint>
#include <memory>

#include "system/same_file.h"

namespace tarnwick::system {

// The bytes of a file that a new content is about to overwrite, and the file's length before:
// what it takes to put the file back as it was when writing the new content fails halfway.
class UndoCopy {
 public:
  // Reads the first min(oldLength, newLength) bytes of `file`, whose length is `oldLength`,
  // before anything in it is changed. The one step that allocates (nothing for an empty file);
  // false when the file cannot be read.
  bool Keep(OpenFile file, std::uint64_t oldLength, std::uint64_t newLength);
  // Writes the kept bytes back over the start of `file` and cuts it to its old length, whatever
  // was written into it since; allocates nothing. False when the file could not be put back.
  bool PutBack(OpenFile file) const;

 private:
  std::unique_ptr<char[]> bytes;
  std::uint64_t keptSize = 0;
  std::uint64_t oldSize = 0;
};

}  // namespace tarnwick::system
