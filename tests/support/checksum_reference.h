#pragma once

// The description grammar as the standard library's ECMAScript matcher reads it: the yardstick
// that the parser's own scanner is compared with. The matcher recurses once per character, so it
// is only fit for texts of up to a couple of thousand characters.
#include <optional>
#include <regex>
#include <string>

#include "checksum/checksum_info.h"
#include "checksum/checksum_parser.h"

namespace tarnwick::test {

// The whole grammar as one pattern, assembled from one piece per word with the white space that
// follows it. The groups hold the kind, the address, the value, the byte order and the flag.
inline const std::regex& ChecksumReferencePattern() {
  static const std::regex compiled = [] {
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
    return std::regex(text, std::regex::ECMAScript);
  }();
  return compiled;
}

// The record the reference pattern makes of `description`: the whole text must match, and the
// groups become the fields.
inline std::optional<ChecksumInfo> ReferenceChecksumRecord(const std::string& description) {
  std::smatch groups;
  if (!std::regex_match(description, groups, ChecksumReferencePattern())) return std::nullopt;
  const auto kind = ChecksumKindTable().find(groups[1].str());
  if (kind == ChecksumKindTable().end()) return std::nullopt;
  ChecksumInfo record(kind->second);
  record.address = FromHexText(groups[2].str());
  record.value = FromHexText(groups[3].str());
  record.endian = groups[4] == "BIG" ? Endian::big : Endian::little;
  record.resolved = groups[5] == "YES";
  return record;
}

// Whether both are absent, or both present with every field equal.
inline bool SameRecord(const std::optional<ChecksumInfo>& a, const std::optional<ChecksumInfo>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->kind == b->kind && a->address == b->address && a->value == b->value &&
         a->endian == b->endian && a->resolved == b->resolved;
}

}  // namespace tarnwick::test
