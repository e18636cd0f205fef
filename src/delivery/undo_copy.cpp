#include "delivery/undo_copy.h"

#include <cstddef>
#include <string_view>

namespace tarnwick::delivery {

bool UndoCopy::Keep(OpenFile file, std::uint64_t oldLength, bool readable) {
  oldSize = oldLength;
  keepsBytes = readable;
  keptSize = readable ? oldLength : 0;
  bytes.reset(keptSize > 0 ? new char[static_cast<std::size_t>(keptSize)] : nullptr);
  // The length was taken under the lock, so the file cannot end before it.
  return keptSize == 0 || ReadAt(file, 0, bytes.get(), keptSize);
}

bool UndoCopy::PutBack(OpenFile file) const {
  // After a failed synchronise the failed pages count as clean: only writing the kept bytes
  // again brings them back to the storage.
  const bool put = WriteAt(file, 0, std::string_view(bytes.get(), keptSize)) && Synchronise(file);
  const bool cut = SetLength(file, oldSize) && Synchronise(file);
  return put && cut;
}

}  // namespace tarnwick::delivery
