#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {

// What the command line asks for. A text option that was not given is empty text: the program
// treats an option given with empty text exactly as an absent one.
struct Options {
  // --help was given, with any value: the usage text is all the user gets.
  bool help = false;
  // --hbn: the software label shown in the report.
  std::string softwareLabel;
  // --hfn: the HEX file name shown in the report.
  std::string hexFileName;
  // --hpn: the path of the HEX file whose size is measured.
  std::string hexFilePath;
  // --swnr: the header file that defines the software part number.
  std::string headerFileName;
  // --csd: the checksum descriptions, in command-line order.
  std::vector<std::string> checksumDescriptions;
  // --out: the file the report is written to; standard output when empty.
  std::string outputFileName;
};

// Reads the command line (the program's name first). Returns nothing when it is rejected: an
// unknown or ambiguous option, a missing value, a one-value option given twice, ...
std::optional<Options> ParseCommandLine(int argc, const char* const argv[]);

// The same, with the tokens after the program's name given to the parser in runs of at least
// `tokensPerRun` tokens each. Any run length gives the result of one run over all tokens.
std::optional<Options> ParseCommandLine(int argc, const char* const argv[],
                                        std::size_t tokensPerRun);

// Writes the usage text to `console`.
void PrintUsage(std::ostream& console);

}  // namespace tarnwick
