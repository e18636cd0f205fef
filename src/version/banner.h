#pragma once

#include <string_view>

namespace tarnwick {

// Prints the start-up banner to standard output, flushing each line: the description, product
// version and build date on one line and the legal notice on the next when the running
// executable's file, symbolic links resolved, has one of the names the program is built under;
// otherwise the single line "Tarnwick: Unknown version". Never fails the program.
void PrintBanner();

// Whether `fileName`, a file name without directory, is one the program is built under:
// "Tarnwick", "Tarnwick_Debug" or "Tarnwick_Release", ignoring the case of ASCII letters.
bool IsBuildFileName(std::string_view fileName);

}  // namespace tarnwick
