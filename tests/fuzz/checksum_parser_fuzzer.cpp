// Fuzzes the checksum description parser and its base-16 reader. Inputs short enough for the
// standard library's matcher are checked against the grammar written as a regular expression,
// longer ones against a plain word-by-word reading of it, so any text the parser gets wrong, in
// either direction, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "checksum/checksum_parser.h"
#include "checksum_reference.h"
#include "fuzz_check.h"

namespace tarnwick {
namespace {

// The longest input checked against the reference pattern. Its matcher recurses once per
// character, and under the sanitizers each level takes more stack; a few thousand characters
// stay well inside the usual 8 MiB.
constexpr std::size_t kMaxReferenceLength = 2000;

// The descriptions' white space: that of the "C" locale, nothing beyond ASCII.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What a number field reads as: the hex digits after an optional "0x", converted by the standard
// library once leading zeros are dropped; more than 8 significant digits saturate.
std::uint32_t ExpectedHexNumber(const std::string& text) {
  std::size_t begin = text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ? 2 : 0;
  std::size_t end = begin;
  while (end < text.size() && IsHexDigit(text[end])) ++end;
  while (begin < end && text[begin] == '0') ++begin;
  if (begin == end) return 0;
  if (end - begin > 8) return 0xFFFFFFFF;
  return static_cast<std::uint32_t>(std::stoul(text.substr(begin, end - begin), nullptr, 16));
}

// The keywords in the order of ChecksumKind's numbers.
const char* const kKindNames[] = {"crc16legacy", "crc16ccitt", "crc32", "cb16", "cb32"};

// The record the description stands for: nine words with single white-space runs between them and
// none before or after, each word fixed or from its small set.
std::optional<ChecksumInfo> WordByWordRecord(const std::string& text) {
  if (text.empty() || IsSpace(text.front()) || IsSpace(text.back())) return std::nullopt;

  std::vector<std::string> words;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    words.push_back(text.substr(begin, end - begin));
    begin = end;
    while (begin < text.size() && IsSpace(text[begin])) ++begin;
  }
  if (words.size() != 9 || words[1] != "at" || words[3] != "value" || words[5] != "endian" ||
      words[7] != "resolved") {
    return std::nullopt;
  }
  for (const std::string* number : {&words[2], &words[4]}) {
    for (char c : *number) {
      if (!IsHexDigit(c) && c != 'x' && c != 'X') return std::nullopt;
    }
  }
  if (words[6] != "BIG" && words[6] != "LITTLE") return std::nullopt;
  if (words[8] != "YES" && words[8] != "NO") return std::nullopt;

  for (int kind = 0; kind < 5; ++kind) {
    if (words[0] != kKindNames[kind]) continue;
    ChecksumInfo record(static_cast<ChecksumKind>(kind));
    record.address = ExpectedHexNumber(words[2]);
    record.value = ExpectedHexNumber(words[4]);
    record.endian = words[6] == "BIG" ? Endian::big : Endian::little;
    record.resolved = words[8] == "YES";
    return record;
  }
  return std::nullopt;
}

// The record written out as a description in the usual form, eight-digit numbers and all.
std::string CanonicalDescription(const ChecksumInfo& record) {
  char text[128];
  const int length = std::snprintf(
      text, sizeof text, "%s at 0x%08X value 0x%08X endian %s resolved %s",
      kKindNames[static_cast<int>(record.kind)], static_cast<unsigned>(record.address),
      static_cast<unsigned>(record.value), record.endian == Endian::big ? "BIG" : "LITTLE",
      record.resolved ? "YES" : "NO");
  FUZZ_CHECK(length > 0 && static_cast<std::size_t>(length) < sizeof text);
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace
}  // namespace tarnwick

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  const std::string text(reinterpret_cast<const char*>(data), size);

  FUZZ_CHECK(FromHexText(text) == ExpectedHexNumber(text));

  const std::optional<ChecksumInfo> parsed = ParseChecksumDescription(text);
  const std::optional<ChecksumInfo> expected = text.size() <= kMaxReferenceLength
                                                   ? test::ReferenceChecksumRecord(text)
                                                   : WordByWordRecord(text);
  FUZZ_CHECK(test::SameRecord(parsed, expected));
  if (!parsed) return 0;

  FUZZ_CHECK(static_cast<int>(parsed->kind) >= 0 && static_cast<int>(parsed->kind) < 5);

  // Whatever the spelling, the record survives being written out and read back.
  const std::optional<ChecksumInfo> reparsed =
      ParseChecksumDescription(CanonicalDescription(*parsed));
  FUZZ_CHECK(reparsed && test::SameRecord(reparsed, parsed));
  return 0;
}
