#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The software part number that the C header `fileName` defines, as its decimal digits (leading
// zeros kept): that of the first line MatchPartNumberLine accepts; the lines after it are not
// read. Empty when the file cannot be read or no line matches. Prints nothing.
std::string ReadPartNumber(const std::string& fileName);

// Whether `line`, with every '#' and '"' taken out, reads as a whole
//   define _CFGID_TTNR <digits>
// with any white space (space, tab, line feed, vertical tab, form feed, carriage return) before
// and after, and at least one between the words. If so, `digits` gets the digits, without the
// '#' and '"' that stood among them; otherwise it is left alone.
bool MatchPartNumberLine(std::string_view line, std::string& digits);

}  // namespace tarnwick
