/*
 * Saves the leading bytes of a file before it is overwritten and writes them back afterwards,
 * using positioned reads and writes that leave the file offset alone. Keep must run first; PutBack
 * then restores those bytes and sets the length back to the old one.
 */
#include "system/undo_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace tarnwick::system {

bool UndoCopy::Keep(OpenFile file, std::uint64_t oldLength, std::uint64_t newLength) {
  oldSize = oldLength;
  // Only the bytes both lengths share are saved: old 10 and new 4 keeps 4, yet PutBack still sets
  // the length back to oldSize.
  keptSize = std::min(oldLength, newLength);
  bytes.reset(keptSize > 0 ? new char[keptSize] : nullptr);
  for (std::uint64_t done = 0; done < keptSize;) {
    const ssize_t got = ::pread(file, bytes.get() + done, static_cast<std::size_t>(keptSize - done),
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // The length was taken under the lock, so the file cannot end before it.
    if (got <= 0) return false;
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool UndoCopy::PutBack(OpenFile file) const {
  for (std::uint64_t done = 0; done < keptSize;) {
    const ssize_t put =
        ::pwrite(file, bytes.get() + done, static_cast<std::size_t>(keptSize - done),
                 static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::uint64_t>(put);
  }
  return ::ftruncate(file, static_cast<off_t>(oldSize)) == 0;
}

}  // namespace tarnwick::system
