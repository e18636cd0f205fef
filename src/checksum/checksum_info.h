#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tarnwick {

// The checksum algorithms a description may name. The numbers are fixed: the report
// tells 32-bit from 16-bit kinds by them.
enum class ChecksumKind : std::int32_t {
  crc16legacy = 0,
  crc16ccitt = 1,
  crc32 = 2,
  cb16 = 3,
  cb32 = 4,
};

// The order of a checksum's bytes in the image.
enum class Endian {
  little,  // "LITTLE": the least significant byte at the checksum's address
  big,     // "BIG": the most significant byte at the checksum's address
};

// How many bytes a checksum of this kind occupies in the image: 4 for crc32 and cb32, 2 otherwise.
int ChecksumByteCount(ChecksumKind kind);

// Maps each algorithm keyword, exactly as written (case-sensitive), to its kind; the one list of
// the keywords. The comparator is transparent, so that a word of a description is looked up as a
// std::string_view without copying it.
using ChecksumKindMap = std::map<std::string, ChecksumKind, std::less<>>;

// The keyword table, built on the first call; every call returns the same table.
const ChecksumKindMap& ChecksumKindTable();

// One parsed checksum description.
struct ChecksumInfo {
  explicit ChecksumInfo(ChecksumKind checksumKind) : kind(checksumKind) {}

  ChecksumKind kind;
  // Address in the image of the checksum's lowest-addressed byte.
  std::uint32_t address = 0;
  // The value as the description states it; not limited to the width of `kind`.
  std::uint32_t value = 0;
  Endian endian = Endian::little;
  bool resolved = false;
};

}  // namespace tarnwick
