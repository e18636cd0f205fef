#pragma once

#include <string>
#include <string_view>

#include "system/open_input.h"

namespace tarnwick {

// What the header gave.
struct PartNumber {
  // The decimal digits (leading zeros kept) of the first line MatchPartNumberLine accepts; empty
  // when the file cannot be read or no line matches.
  std::string digits;
  // Set when the header could not be opened for a cause that is not the file (no descriptor
  // left): no part number then says nothing about the header.
  system::InputFailure failure = system::InputFailure::none;
};

// The software part number that the C header `fileName` defines; the lines after its definition
// are not read. Prints nothing.
PartNumber ReadPartNumber(const std::string& fileName);

// Whether `line`, with every '#' and '"' taken out, reads as a whole
//   define _CFGID_TTNR <digits>
// with any white space (space, tab, line feed, vertical tab, form feed, carriage return) before
// and after, and at least one between the words. If so, `digits` gets the digits, without the
// '#' and '"' that stood among them; otherwise it is left alone.
bool MatchPartNumberLine(std::string_view line, std::string& digits);

}  // namespace tarnwick
