#pragma once

// The description grammar read the plain way, word by word: the yardstick that the parser's own
// one-pass scanner is compared with, in the unit tests and the fuzz target alike. It keeps its
// own keyword list and reads numbers through the standard library, so that it shares nothing with
// the parser but the record it fills.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/checksum_info.h"
#include "classic_space.h"

namespace tarnwick::test {

// The keywords in the order of ChecksumKind's numbers.
inline const char* const kReferenceKindNames[] = {"crc16legacy", "crc16ccitt", "crc32", "cb16",
                                                  "cb32"};

inline bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What a number field reads as: the hex digits after an optional "0x", converted by the standard
// library once leading zeros are dropped; more than 8 significant digits saturate.
inline std::uint32_t ReferenceHexNumber(const std::string& text) {
  std::size_t begin = text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ? 2 : 0;
  std::size_t end = begin;
  while (end < text.size() && IsHexDigit(text[end])) ++end;
  while (begin < end && text[begin] == '0') ++begin;
  if (begin == end) return 0;
  if (end - begin > 8) return 0xFFFFFFFF;
  return static_cast<std::uint32_t>(std::stoul(text.substr(begin, end - begin), nullptr, 16));
}

// The record that `description` stands for: nine words with white-space runs between them and
// none before or after, each word fixed or from its small set, the numbers made of hex digits
// and x or X; nothing when it is not one.
inline std::optional<ChecksumInfo> ReferenceChecksumRecord(const std::string& description) {
  const std::string& text = description;
  if (text.empty() || IsClassicSpace(text.front()) || IsClassicSpace(text.back())) {
    return std::nullopt;
  }
  std::vector<std::string> words;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin;
    while (end < text.size() && !IsClassicSpace(text[end])) ++end;
    words.push_back(text.substr(begin, end - begin));
    begin = end;
    while (begin < text.size() && IsClassicSpace(text[begin])) ++begin;
  }
  if (words.size() != 9 || words[1] != "at" || words[3] != "value" || words[5] != "endian" ||
      words[7] != "resolved") {
    return std::nullopt;
  }
  for (const std::string* number : {&words[2], &words[4]}) {
    for (const char c : *number) {
      if (!IsHexDigit(c) && c != 'x' && c != 'X') return std::nullopt;
    }
  }
  if (words[6] != "BIG" && words[6] != "LITTLE") return std::nullopt;
  if (words[8] != "YES" && words[8] != "NO") return std::nullopt;

  for (int kind = 0; kind < 5; ++kind) {
    if (words[0] != kReferenceKindNames[kind]) continue;
    ChecksumInfo record(static_cast<ChecksumKind>(kind));
    record.address = ReferenceHexNumber(words[2]);
    record.value = ReferenceHexNumber(words[4]);
    record.endian = words[6] == "BIG" ? Endian::big : Endian::little;
    record.resolved = words[8] == "YES";
    return record;
  }
  return std::nullopt;
}

// Whether both are absent, or both present with every field equal.
inline bool SameRecord(const std::optional<ChecksumInfo>& a, const std::optional<ChecksumInfo>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->kind == b->kind && a->address == b->address && a->value == b->value &&
         a->endian == b->endian && a->resolved == b->resolved;
}

}  // namespace tarnwick::test
