#pragma once

#include <ostream>

namespace tarnwick {

// One run after the banner: parses the command line and, when it is accepted, prints the usage text
// for --help or else builds and writes the report. Everything the run prints goes to `console`,
// the program's standard output (std::cout), which is also where the report goes without --out.
// Returns the exit status: 0 when the job was done, 1 when an input could not be opened for want
// of descriptors, the report or the usage text could not be delivered or memory ran out ("Out of
// memory!"), -1 when the command line was rejected.
int RunProgram(int argc, const char* const argv[], std::ostream& console);

}  // namespace tarnwick
