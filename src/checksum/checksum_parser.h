#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "checksum/checksum_info.h"

namespace tarnwick {

// Descriptions longer than this are treated as not matching. The standard matcher recurses
// once per character, so an unbounded text could exhaust the stack.
constexpr std::size_t kMaxDescriptionLength = 4096;

// Parses one checksum description such as
//   "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES".
// The whole text must fit the grammar; anything else yields no record and no message.
std::optional<ChecksumInfo> ParseChecksumDescription(const std::string& description);

// Reads a number field in base 16, with or without a leading "0x"/"0X". Reading stops at the
// first non-digit; no digit gives 0 and a value beyond 32 bits gives 0xFFFFFFFF.
std::uint32_t FromHexText(const std::string& text);

}  // namespace tarnwick
