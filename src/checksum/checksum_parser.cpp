#include "checksum/checksum_parser.h"

#include <algorithm>
#include <regex>

namespace tarnwick {
namespace {

const std::string& ChecksumPatternText() {
  // One piece per word of a description, with the white space that follows it. The groups hold
  // the kind, the address, the value, the byte order and the flag.
  static const std::string checksumPattern = [] {
    const char* const pieces[] = {
        "(crc16legacy|crc16ccitt|crc32|cb16|cb32)[[:space:]]+",
        "at[[:space:]]+",
        "([xX0-9a-fA-F]+)[[:space:]]+",
        "value[[:space:]]+",
        "([xX0-9a-fA-F]+)[[:space:]]+",
        "endian[[:space:]]+",
        "(BIG|LITTLE)[[:space:]]+",
        "resolved[[:space:]]+",
        "(YES|NO)",
    };
    std::string text;
    for (const char* piece : pieces) text += piece;
    return text;
  }();
  return checksumPattern;
}

const std::regex& ChecksumPattern() {
  static const std::regex compiled(ChecksumPatternText(), std::regex::ECMAScript);
  return compiled;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<ChecksumInfo> ParseChecksumDescription(const std::string& description) {
  if (description.size() > kMaxDescriptionLength) return std::nullopt;

  std::smatch groups;
  if (!std::regex_match(description, groups, ChecksumPattern())) return std::nullopt;

  const auto& kinds = ChecksumKindTable();
  const auto kind = kinds.find(groups[1].str());
  if (kind == kinds.end()) return std::nullopt;

  ChecksumInfo checksum(kind->second);
  checksum.address = FromHexText(groups[2].str());
  checksum.value = FromHexText(groups[3].str());
  checksum.endian = groups[4] == "BIG" ? Endian::big : Endian::little;
  checksum.resolved = groups[5] == "YES";
  return checksum;
}

std::uint32_t FromHexText(const std::string& text) {
  std::size_t pos = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) pos = 2;

  constexpr std::uint64_t kAllOnes = 0xFFFFFFFF;
  std::uint64_t number = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigitValue(text[pos]);
    if (digit < 0) break;
    // Once saturated the number stays all ones, however many digits follow.
    number = std::min(number * 16 + static_cast<std::uint64_t>(digit), kAllOnes + 1);
  }
  return static_cast<std::uint32_t>(std::min(number, kAllOnes));
}

}  // namespace tarnwick
