#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "checksum/checksum_info.h"

namespace tarnwick {

// The report's one number format: "0x" and exactly eight upper-case hexadecimal digits.
std::string ToHexText(std::uint32_t number);

// Replaces `lines` with the display lines of one checksum's block: a "For Production" line per
// byte when resolved, in the checksum's byte order, or a single "Byte Checksum " line otherwise.
void BuildChecksumLines(const ChecksumInfo& checksum, std::deque<std::string>& lines);

}  // namespace tarnwick
