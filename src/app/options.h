#pragma once

#include <boost/program_options/variables_map.hpp>
#include <cstddef>

namespace tarnwick {

// Parses the command line into `options`. Returns false when the command line is rejected
// (an unknown or ambiguous option, a missing value, a one-value option given twice, ...).
bool ParseCommandLine(int argc, const char* const argv[],
                      boost::program_options::variables_map& options);

// The same, with the tokens after the program's name given to the parser in runs of at least
// `tokensPerRun` tokens each. Any run length gives the result of one run over all tokens.
bool ParseCommandLine(int argc, const char* const argv[], std::size_t tokensPerRun,
                      boost::program_options::variables_map& options);

// Writes the usage text to standard output.
void PrintUsage();

}  // namespace tarnwick
