#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "checksum/checksum_info.h"

namespace tarnwick {

// Parses one checksum description such as
//   "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES".
// The whole text must fit the grammar; anything else yields no record and no message. Any length
// is read in one pass, in linear time and constant memory.
std::optional<ChecksumInfo> ParseChecksumDescription(std::string_view description);

// Reads a number field in base 16, with or without a leading "0x"/"0X". Reading stops at the
// first non-digit; no digit gives 0 and a value beyond 32 bits gives 0xFFFFFFFF.
std::uint32_t FromHexText(std::string_view text);

}  // namespace tarnwick
