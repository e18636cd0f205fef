#pragma once

#include <ostream>

namespace tarnwick {

// Sets a little memory aside for the moment an allocation first fails: it is given back then, so
// that the failure can still be thrown as std::bad_alloc (whose exception object needs memory of
// its own) and the run can tell the user. When an allocation fails with nothing set aside (not
// even that little could be had, or it was spent on an earlier failure), the run prints "Out of
// memory!" and ends at once with status 1: never an abort.
void ReserveMemoryForFailures();

// Prints the line that tells the user the run ran out of memory to `console`.
void PrintOutOfMemory(std::ostream& console);

}  // namespace tarnwick
