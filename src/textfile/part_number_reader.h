#pragma once

#include <string>

namespace tarnwick {

// The software part number that the C header `fileName` defines, as its decimal digits (leading
// zeros kept). The first line that, with every '#' and '"' taken out, reads as a whole
//   define _CFGID_TTNR <digits>
// (white space before, between and after; at least one between the words) gives the number.
// Empty when the file cannot be read or no line matches. Prints nothing.
std::string ReadPartNumber(const std::string& fileName);

}  // namespace tarnwick
