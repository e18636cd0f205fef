#include "delivery/undo_copy.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tarnwick::delivery {
namespace {

constexpr std::uint64_t kCopyBufferSize = std::uint64_t{64} << 10;

// Copies [offset, offset + size) to the same offsets, inside the kernel unless it said once
// that it cannot (`inKernel` then turns false), then through the buffer.
bool CopySpan(OpenFile from, OpenFile to, std::uint64_t offset, std::uint64_t size, char* buffer,
              std::uint64_t bufferSize, bool& inKernel) {
  if (inKernel) {
    const RangeCopy copy = CopyRange(from, to, offset, size);
    if (copy != RangeCopy::unsupported) return copy == RangeCopy::copied;
    inKernel = false;
  }
  for (std::uint64_t done = 0; done < size;) {
    const std::uint64_t part = std::min(size - done, bufferSize);
    if (!ReadAt(from, offset + done, buffer, part) ||
        !WriteAt(to, offset + done, std::string_view(buffer, static_cast<std::size_t>(part)))) {
      return false;
    }
    done += part;
  }
  return true;
}

}  // namespace

bool CopyData(OpenFile from, OpenFile to, std::uint64_t begin, std::uint64_t end, char* buffer,
              std::uint64_t bufferSize) {
  bool inKernel = true;
  for (std::uint64_t offset = begin; offset < end;) {
    const std::optional<std::uint64_t> data = NextData(from, offset);
    if (!data || *data >= end) return true;
    std::uint64_t hole = NextHole(from, *data, end);
    // A file system that contradicts itself is taken as all data.
    if (hole <= *data) hole = end;
    if (!CopySpan(from, to, *data, hole - *data, buffer, bufferSize, inKernel)) return false;
    offset = hole;
  }
  return true;
}

bool UndoCopy::Keep(OpenFile file, const std::string& folder, std::uint64_t oldLength,
                    std::uint64_t newLength, bool readable) {
  oldSize = oldLength;
  if (!readable) return true;
  headSize = std::min(oldLength, newLength);
  head.reset(headSize > 0 ? new char[static_cast<std::size_t>(headSize)] : nullptr);
  // The length was taken under the lock, so the file cannot end before it.
  if (headSize > 0 && !ReadAt(file, 0, head.get(), headSize)) return false;
  if (oldLength <= newLength) return true;
  buffer.reset(new char[kCopyBufferSize]);
  const OwnedFile folderFile = OpenFolder(folder);
  if (folderFile.IsOpen()) tailFile = CreateNameless(folderFile.Get());
  if (tailFile.IsOpen()) {
    // From the start of the block the cut falls into, so that whole blocks can be shared.
    tailStart = newLength - newLength % std::max<std::uint64_t>(BlockSizeOf(file), 1);
    if (SetLength(tailFile.Get(), oldLength) &&
        CopyData(file, tailFile.Get(), tailStart, oldLength, buffer.get(), kCopyBufferSize)) {
      return true;
    }
    // A full file system, say: kept the other way, as where no file can be made.
    static_cast<void>(tailFile.Close());
  }
  tailStart = newLength;
  if (oldLength - newLength > kTailInMemoryLimit) {
    // Never refused for ever: the report is delivered without a way back for the tail.
    tailKept = false;
    return true;
  }
  tail.reset(new char[static_cast<std::size_t>(oldLength - newLength)]);
  return ReadAt(file, newLength, tail.get(), oldLength - newLength);
}

bool UndoCopy::PutBack(OpenFile file) const {
  if (!tailKept && LengthOf(file) != oldSize) return false;
  if (!SetLength(file, oldSize)) return false;
  if (tailFile.IsOpen()) {
    if (!CopyData(tailFile.Get(), file, tailStart, oldSize, buffer.get(), kCopyBufferSize)) {
      return false;
    }
  } else if (tail && !WriteAt(file, tailStart,
                              std::string_view(tail.get(),
                                               static_cast<std::size_t>(oldSize - tailStart)))) {
    return false;
  }
  // After a failed synchronise the failed pages count as clean: only writing the kept bytes
  // again brings them back to the storage.
  return WriteAt(file, 0, std::string_view(head.get(), static_cast<std::size_t>(headSize))) &&
         Synchronise(file);
}

}  // namespace tarnwick::delivery
