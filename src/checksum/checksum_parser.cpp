#include "checksum/checksum_parser.h"

#include <algorithm>
#include <cstddef>

#include "system/classic_space.h"

namespace tarnwick {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number field holds hex digits and x or X, in any order; FromHexText makes sense of them.
bool IsNumberField(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return HexDigitValue(c) >= 0 || c == 'x' || c == 'X';
  });
}

// Hands out the words of a description from left to right. A word is the longest run of
// characters that are not white space. Since no word of the grammar contains white space, the
// words are told apart without looking back, and each character is passed over once.
class WordReader {
 public:
  explicit WordReader(std::string_view description) : text(description) {}

  // The next word after the white space that separates it from the previous one; the first word
  // must stand at the very start. Empty when no word stands where one must, which no word of the
  // grammar accepts.
  std::string_view Next() {
    if (!first) {
      while (position < text.size() && system::IsClassicSpace(text[position])) ++position;
    }
    first = false;
    const std::size_t begin = position;
    while (position < text.size() && !system::IsClassicSpace(text[position])) ++position;
    return text.substr(begin, position - begin);
  }

  // Whether the last word ended the text, with not even white space after it.
  bool AtEnd() const { return position == text.size(); }

 private:
  std::string_view text;
  // Where the next unread character stands.
  std::size_t position = 0;
  // Whether no word has been taken yet: the first one is not preceded by white space.
  bool first = true;
};

}  // namespace

std::optional<ChecksumInfo> ParseChecksumDescription(std::string_view description) {
  // Each word is checked as soon as it is read, so a text that does not fit is given up at the
  // first word that is wrong.
  WordReader words(description);
  const ChecksumKindMap& kinds = ChecksumKindTable();
  const auto kind = kinds.find(words.Next());
  if (kind == kinds.end() || words.Next() != "at") return std::nullopt;
  const std::string_view address = words.Next();
  if (!IsNumberField(address) || words.Next() != "value") return std::nullopt;
  const std::string_view value = words.Next();
  if (!IsNumberField(value) || words.Next() != "endian") return std::nullopt;
  const std::string_view byteOrder = words.Next();
  if ((byteOrder != "BIG" && byteOrder != "LITTLE") || words.Next() != "resolved") {
    return std::nullopt;
  }
  const std::string_view flag = words.Next();
  if ((flag != "YES" && flag != "NO") || !words.AtEnd()) return std::nullopt;

  ChecksumInfo checksum(kind->second);
  checksum.address = FromHexText(address);
  checksum.value = FromHexText(value);
  checksum.endian = byteOrder == "BIG" ? Endian::big : Endian::little;
  checksum.resolved = flag == "YES";
  return checksum;
}

std::uint32_t FromHexText(std::string_view text) {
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
