/*
 * Looks up a value in a version block by walking its records from the start. For each record it
 * reads the two little-endian length words and compares the key bytes with the requested path,
 * until one matches or the block runs out.
 */
#include "version/version_block.h"

#include <cstddef>

namespace tarnwick {
namespace {

constexpr std::size_t kRecordHeaderSize = 4;

std::size_t ReadWord(const std::vector<std::uint8_t>& block, std::size_t offset) {
  return static_cast<std::size_t>(block[offset]) | static_cast<std::size_t>(block[offset + 1]) << 8;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> LookUpVersionValue(const std::vector<std::uint8_t>& block,
                                                            const std::string& path) {
  std::size_t offset = 0;
  // The offset only advances past records already shown to fit, so it never exceeds the block size
  // and this subtraction cannot wrap; fewer than 4 bytes left ends the search.
  while (block.size() - offset >= kRecordHeaderSize) {
    const std::size_t keyLength = ReadWord(block, offset);
    const std::size_t valueLength = ReadWord(block, offset + 2);
    const std::size_t keyStart = offset + kRecordHeaderSize;
    const std::size_t valueStart = keyStart + keyLength;
    // Both lengths are at most 65535, so their sum cannot overflow. A record cut short ends the
    // search before any of its bytes are read.
    if (block.size() - keyStart < keyLength + valueLength) {
      return std::nullopt;
    }
    // Comparing the whole path with exactly keyLength bytes demands equal length, so "\" and "\AB"
    // never match the key "\A".
    if (path.compare(0, std::string::npos, reinterpret_cast<const char*>(block.data() + keyStart),
                     keyLength) == 0) {
      const std::uint8_t* const value = block.data() + valueStart;
      return std::vector<std::uint8_t>(value, value + valueLength);
    }
    offset = valueStart + valueLength;
  }
  return std::nullopt;
}

}  // namespace tarnwick
