#include "system/undo_copy.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "system/file_handle.h"
#include "system/write_all.h"

namespace tarnwick::system {

bool UndoCopy::Keep(OpenFile file, std::uint64_t oldLength, std::uint64_t newLength) {
  oldSize = oldLength;
  keptSize = std::min(oldLength, newLength);
  bytes.reset(keptSize > 0 ? new char[keptSize] : nullptr);
  if (!SeekTo(file, 0)) return false;
  for (std::uint64_t done = 0; done < keptSize;) {
    // One call reads at most what a DWORD counts.
    const auto size = static_cast<DWORD>(std::min<std::uint64_t>(keptSize - done, MAXDWORD));
    DWORD read = 0;
    // The length was taken under the lock, so the file cannot end before it.
    if (::ReadFile(file, bytes.get() + done, size, &read, nullptr) == 0 || read == 0) return false;
    done += read;
  }
  return true;
}

bool UndoCopy::PutBack(OpenFile file) const {
  return SeekTo(file, 0) &&
         WriteAll(file, std::string_view(bytes.get(), static_cast<std::size_t>(keptSize))) &&
         SetLength(file, static_cast<LONGLONG>(oldSize));
}

}  // namespace tarnwick::system
