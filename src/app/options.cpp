#include "app/options.h"

#include "app/option_table.h"

#include <algorithm>
#include <boost/any.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

namespace po = boost::program_options;

namespace {

// Boost's parser takes each token off the front of a vector, moving every token behind it, so one
// pass over n tokens costs n * n / 2 moves: half a second for 10,000 descriptions. Runs of about
// this many tokens, parsed one after the other, keep the cost linear.
constexpr std::size_t kTokensPerRun = 16;

// The option names, as the table declares them and as the parsed values are looked up.
constexpr char kHelp[] = "help";
constexpr char kSoftwareLabel[] = "hbn";
constexpr char kHexFileName[] = "hfn";
constexpr char kHexFilePath[] = "hpn";
constexpr char kHeaderFileName[] = "swnr";
constexpr char kChecksumDescription[] = "csd";
constexpr char kOutputFileName[] = "out";

// Where the parser's step that begins with the token at `step` ends. A run may only end where a
// step ends: cut inside one, an option loses its value or a word turns into an option. With the
// default style and every option taking exactly one value (as options_test checks of the table), a
// step is
// - "--" alone, the end of the options: it and every token after it;
// - "--name" without '=': the option and the next token, its value whatever that token looks like;
// - anything else ("--name=value", a word, "-", "-x..."): that token alone.
const char* const* StepEnd(const char* const* step, const char* const* last) {
  const char* const token = *step;
  if (token[0] != '-' || token[1] != '-') return step + 1;
  if (token[2] == '\0') return last;
  if (std::strchr(token + 2, '=') != nullptr || step + 1 == last) return step + 1;
  return step + 2;
}

// Moves the value of the option `name` out of `values` into `target`; an absent option leaves
// `target` as it is.
template <typename Value>
void TakeValue(po::variables_map& values, const char* name, Value& target) {
  const auto found = values.find(name);
  if (found != values.end()) target = std::move(boost::any_cast<Value&>(found->second.value()));
}

}  // namespace

po::options_description OptionTable() {
  po::options_description table("Allowed options");
  table.add_options()                                                                        //
      (kHelp, po::value<std::string>(), "help")                                              //
      (kSoftwareLabel, po::value<std::string>(), "hexfile_basename")                         //
      (kHexFileName, po::value<std::string>(), "hexfile_fullname")                           //
      (kHexFilePath, po::value<std::string>(), "hexfile_pathname")                           //
      (kHeaderFileName, po::value<std::string>(), "software_part_number")                    //
      (kChecksumDescription, po::value<std::vector<std::string>>(), "checksum_description")  //
      (kOutputFileName, po::value<std::string>(), "outfile_name");
  return table;
}

std::optional<Options> ParseCommandLine(int argc, const char* const argv[]) {
  return ParseCommandLine(argc, argv, kTokensPerRun);
}

std::optional<Options> ParseCommandLine(int argc, const char* const argv[],
                                        std::size_t tokensPerRun) {
  po::variables_map values;
  try {
    const po::options_description table = OptionTable();
    const char* const* const first = argv + std::min(argc, 1);
    const char* const* const last = argv + argc;
    const std::size_t minimumRun = std::max<std::size_t>(tokensPerRun, 1);
    po::parsed_options parsed(&table);
    parsed.options.reserve(static_cast<std::size_t>(last - first));
    for (const char* const* begin = first; begin != last;) {
      const char* const* end = begin;
      while (end != last && static_cast<std::size_t>(end - begin) < minimumRun) {
        end = StepEnd(end, last);
      }
      // The parser skips the first token it is given as the program's name: handing it the token
      // before the run spares a copy of every token.
      po::parsed_options run = po::command_line_parser(static_cast<int>(end - begin + 1), begin - 1)
                                   .options(table)
                                   .run();
      for (po::option& option : run.options) {
        // The tokens as written only word the parser's error messages, which are never shown;
        // not keeping them saves a copy of every description until the options are stored.
        option.original_tokens = std::vector<std::string>();
        parsed.options.push_back(std::move(option));
      }
      begin = end;
    }
    // One store for all runs: a one-value option given twice is rejected wherever it stands.
    po::store(parsed, values);
    po::notify(values);
  } catch (...) {
    // Whatever the library objects to, the user gets the same answer: the usage text.
    return std::nullopt;
  }

  Options options;
  options.help = values.count(kHelp) != 0;
  TakeValue(values, kSoftwareLabel, options.softwareLabel);
  TakeValue(values, kHexFileName, options.hexFileName);
  TakeValue(values, kHexFilePath, options.hexFilePath);
  TakeValue(values, kHeaderFileName, options.headerFileName);
  TakeValue(values, kChecksumDescription, options.checksumDescriptions);
  TakeValue(values, kOutputFileName, options.outputFileName);
  return options;
}

void PrintUsage(std::ostream& console) {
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
  for (const std::string& line : usageLines) console << line << std::endl;
}

}  // namespace tarnwick
