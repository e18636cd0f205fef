#pragma once

#include <boost/program_options/variables_map.hpp>

namespace tarnwick {

// Parses the command line into `options`. Returns false when the command line is rejected
// (an unknown or ambiguous option, a missing value, a one-value option given twice, ...).
bool ParseCommandLine(int argc, const char* const argv[],
                      boost::program_options::variables_map& options);

// Writes the usage text to standard output.
void PrintUsage();

}  // namespace tarnwick
