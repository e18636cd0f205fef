#include "app/options.h"

#include <algorithm>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace tarnwick {

namespace po = boost::program_options;

namespace {

// Boost's parser takes each token off the front of a vector, moving every token behind it, so one
// pass over n tokens costs n * n / 2 moves: half a second for 10,000 descriptions. Runs of about
// this many tokens, parsed one after the other, keep the cost linear.
constexpr std::size_t kTokensPerRun = 16;

// Whether the parser, reading the tokens in order, takes up the next token afresh after `token`.
// A token that does not start with '-' is either a word of its own or the value of the option
// before it, and that value completes the option, as every option here takes exactly one.
bool CompletesParserStep(const char* token) { return token[0] != '-'; }

}  // namespace

bool ParseCommandLine(int argc, const char* const argv[], po::variables_map& options) {
  return ParseCommandLine(argc, argv, kTokensPerRun, options);
}

bool ParseCommandLine(int argc, const char* const argv[], std::size_t tokensPerRun,
                      po::variables_map& options) {
  try {
    // Every option takes exactly one value per occurrence, --help included; only csd repeats.
    po::options_description table("Allowed options");
    table.add_options()                                                         //
        ("help", po::value<std::string>(), "help")                              //
        ("hbn", po::value<std::string>(), "hexfile_basename")                   //
        ("hfn", po::value<std::string>(), "hexfile_fullname")                   //
        ("hpn", po::value<std::string>(), "hexfile_pathname")                   //
        ("swnr", po::value<std::string>(), "software_part_number")              //
        ("csd", po::value<std::vector<std::string>>(), "checksum_description")  //
        ("out", po::value<std::string>(), "outfile_name");

    // The tokens after the program's name. Everything after "--" is words, whatever they look
    // like: those tokens stay in one run.
    const char* const* const first = argv + std::min(argc, 1);
    const char* const* const last = argv + argc;
    const char* const* const terminator =
        std::find_if(first, last, [](const char* token) { return std::strcmp(token, "--") == 0; });

    po::parsed_options parsed(&table);
    parsed.options.reserve(static_cast<std::size_t>(last - first));
    for (const char* const* begin = first; begin != last;) {
      const char* const* end = begin + std::min(std::max<std::size_t>(tokensPerRun, 1),
                                                static_cast<std::size_t>(last - begin));
      while (end != last && (end > terminator || !CompletesParserStep(end[-1]))) ++end;
      po::parsed_options run =
          po::command_line_parser(std::vector<std::string>(begin, end)).options(table).run();
      for (po::option& option : run.options) {
        // The tokens as written only word the parser's error messages, which are never shown;
        // not keeping them saves a copy of every description until the options are stored.
        option.original_tokens = std::vector<std::string>();
        parsed.options.push_back(std::move(option));
      }
      begin = end;
    }
    po::store(parsed, options);
    po::notify(options);
    return true;
  } catch (...) {
    // Whatever the library objects to, the user gets the same answer: the usage text.
    return false;
  }
}

void PrintUsage() {
  // A description the program accepts, shown in double quotes as a shell needs it.
  const std::string exampleDescription =
      "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES";
  const std::string usageLines[] = {
      "",
      "Usage: Tarnwick",
      "  --help",
      "  --hbn[hexfile_basename]=myHexFileBaseName",
      "  --hfn[hexfile_fullname]=myHexFileFullName",
      "  --hpn[hexfile_pathname]=myHexFilePathName",
      "  --swnr[software_part_number]=mySoftwarePartNumberFile",
      "  --csd[checksum_description]=\"" + exampleDescription + "\"",
      "  --out[outfile_name]=myOutFileName",
      "",
  };
  for (const std::string& line : usageLines) std::cout << line << std::endl;
}

}  // namespace tarnwick
