#pragma once

// The part-number line read the plain way: every '#' and '"' taken out first, then the words
// taken one after the other. The yardstick that the matcher, which skips those characters as it
// walks the line, is compared with in the unit tests and the fuzz target alike.
#include <cstddef>
#include <optional>
#include <string>

#include "classic_space.h"

namespace tarnwick::test {

// The digits when `line`, once every '#' and '"' is gone, reads as a whole
// "define _CFGID_TTNR <digits>" with white space around the words and between them.
inline std::optional<std::string> ReferencePartNumber(const std::string& line) {
  std::string text;
  for (const char c : line) {
    if (c != '#' && c != '"') text += c;
  }
  std::size_t pos = 0;
  const auto skipSpace = [&text, &pos] {
    const std::size_t start = pos;
    while (pos < text.size() && IsClassicSpace(text[pos])) ++pos;
    return pos > start;
  };
  const auto take = [&text, &pos](const std::string& word) {
    if (text.compare(pos, word.size(), word) != 0) return false;
    pos += word.size();
    return true;
  };
  skipSpace();
  if (!take("define") || !skipSpace() || !take("_CFGID_TTNR") || !skipSpace()) {
    return std::nullopt;
  }
  const std::size_t digits = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  if (pos == digits) return std::nullopt;
  std::string number = text.substr(digits, pos - digits);
  skipSpace();
  if (pos != text.size()) return std::nullopt;
  return number;
}

}  // namespace tarnwick::test
