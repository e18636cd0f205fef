#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// A version block holds the program's version information as a sequence of records, with
// nothing before, between or after them:
//
//   key length    2 bytes, little-endian
//   value length  2 bytes, little-endian
//   key           the value's full look-up path, e.g. "\StringFileInfo\040904b0\ProductVersion"
//   value         the value's bytes
//
// The records the build writes (cmake/VersionBlock.cmake):
//   "\"                         the fixed part: signature 0xFEEF04BD (4 bytes), file version and
//                               product version (four 16-bit words each, most significant
//                               number first), file type (16 bits, 1 for an application)
//   "\VarFileInfo\Translation"  pairs of 16-bit words: language, code page
//   "\StringFileInfo\<table>\<key>"  a text ended by a NUL byte, which the length counts
// All numbers are little-endian.

// Returns the value stored under exactly `path` (letter case counts), or nothing when the block
// holds no such record. The first record of a path wins. A record that runs past the end of the
// block ends the search: it and anything after it are not found.
std::optional<std::vector<std::uint8_t>> LookUpVersionValue(const std::vector<std::uint8_t>& block,
                                                            const std::string& path);

}  // namespace tarnwick
