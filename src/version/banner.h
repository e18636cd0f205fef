#pragma once

#include <ostream>

#include "version/module_version_source.h"

namespace tarnwick {

// Prints the start-up banner to standard output: the description, product version and build
// date on one line and the legal notice on the next, from the running executable's version
// information; or "Tarnwick: Unknown version" when the executable is not named Tarnwick,
// Tarnwick_Debug or Tarnwick_Release. Never fails the program.
void PrintBanner();

// The same, written to `out` with the version information of `source`. Each line is flushed.
void PrintBanner(std::ostream& out, const ModuleVersionSource& source);

}  // namespace tarnwick
