#include "textfile/part_number_reader.h"

#include <algorithm>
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

}  // namespace

std::string ReadPartNumber(const std::string& fileName) {
  FileTextIn reader(fileName);
  reader.Read();  // a file that cannot be read just has no lines
  const std::deque<std::string> lines = std::move(reader).GetLines();

  std::string cleaned;
  for (const std::string& line : lines) {
    cleaned = line;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '#'), cleaned.end());
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), '"'), cleaned.end());
    // Most lines never name the macro, and the pattern cannot match them: skip the matcher.
    if (cleaned.find(kMacroName) == std::string::npos) continue;

    std::smatch groups;
    if (std::regex_match(cleaned, groups, PartNumberPattern())) return groups[3].str();
  }
  return std::string();
}

}  // namespace tarnwick
