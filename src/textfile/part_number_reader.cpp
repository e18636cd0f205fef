#include "textfile/part_number_reader.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <regex>
#include <utility>

#include "textfile/file_text_in.h"

namespace tarnwick {
namespace {

const char kMacroName[] = "_CFGID_TTNR";

// Group 3 holds the digits. Compiled when the first line gets this far, once even under
// concurrent first calls, then kept for the rest of the run.
const std::regex& PartNumberPattern() {
  static const std::regex partNumberPattern(std::string("[[:space:]]*(define)[[:space:]]+") +
                                                "(_CFGID_TTNR)[[:space:]]+" +
                                                "([0-9]+)[[:space:]]*",
                                            std::regex::ECMAScript);
  return partNumberPattern;
}

// Whether `line`, with every '#' and '"' taken out, contains the macro's name. Answered without
// copying the line, as almost no line of a header does.
bool NamesMacro(const std::string& line) {
  constexpr std::size_t kNameLength = sizeof(kMacroName) - 1;
  for (std::size_t start = line.find(kMacroName[0]); start != std::string::npos;
       start = line.find(kMacroName[0], start + 1)) {
    std::size_t matched = 0;
    for (std::size_t pos = start; pos < line.size() && matched < kNameLength; ++pos) {
      if (line[pos] == '#' || line[pos] == '"') continue;
      if (line[pos] != kMacroName[matched]) break;
      ++matched;
    }
    if (matched == kNameLength) return true;
  }
  return false;
}

}  // namespace

std::string ReadPartNumber(const std::string& fileName) {
  FileTextIn reader(fileName);
  reader.Read();  // a file that cannot be read just has no lines
  const std::deque<std::string> lines = std::move(reader).GetLines();

  std::string cleaned;
  for (const std::string& line : lines) {
    // Most lines never name the macro, and the pattern cannot match them: skip the matcher.
    if (!NamesMacro(line)) continue;
    cleaned = line;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '#'), cleaned.end());
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '"'), cleaned.end());

    std::smatch groups;
    if (std::regex_match(cleaned, groups, PartNumberPattern())) return groups[3].str();
  }
  return std::string();
}

}  // namespace tarnwick
