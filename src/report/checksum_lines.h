#pragma once

#include <cstdint>
#include <string>

#include "checksum/checksum_info.h"

namespace tarnwick {

// Appends `number` to `text` in the report's one number format: "0x" and exactly eight
// upper-case hexadecimal digits.
void AppendHexText(std::string& text, std::uint32_t number);

// Appends the display lines of one checksum's block to `text`, each ended by "<br />" and a line
// feed: a "For Production" line per byte when resolved, in the checksum's byte order, or a single
// "Byte Checksum " line otherwise.
void AppendChecksumLines(const ChecksumInfo& checksum, std::string& text);

}  // namespace tarnwick
