#include "textfile/part_number_reader.h"

#include <cstddef>

#include "system/classic_space.h"
#include "textfile/line_reader.h"

namespace tarnwick {
namespace {

// The macro whose value is the part number, and the directive that defines it.
constexpr std::string_view kDirective = "define";
constexpr std::string_view kMacroName = "_CFGID_TTNR";
// The length of the shortest line that can define it: the two words, one white-space character
// after each, and one digit.
constexpr std::size_t kShortestDefinition = kDirective.size() + kMacroName.size() + 3;

// Characters that a line is read without, wherever they stand.
bool IsIgnored(char c) { return c == '#' || c == '"'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks a line as the definition is matched against it: as if every ignored character were not
// there, and without copying the line. A step that finds nothing to take ends the match, so where
// it leaves the position does not matter.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line)
      : position(line.data()), end(line.data() + line.size()) {}

  // Takes white space; true when there was at least one character of it.
  bool TakeSpace() { return TakeWhile(system::IsClassicSpace); }

  // Takes `word`, character by character.
  bool TakeWord(std::string_view word) {
    for (const char expected : word) {
      SkipIgnored();
      if (position == end || *position != expected) return false;
      ++position;
    }
    return true;
  }

  // Takes one or more digits and returns the part of the line they stand in (with any ignored
  // characters among them); empty when no digit is there.
  std::string_view TakeDigits() {
    SkipIgnored();
    const char* const begin = position;
    TakeWhile(IsDigit);
    return std::string_view(begin, static_cast<std::size_t>(position - begin));
  }

  // Whether nothing but ignored characters is left.
  bool AtEnd() {
    SkipIgnored();
    return position == end;
  }

 private:
  void SkipIgnored() {
    while (position != end && IsIgnored(*position)) ++position;
  }

  // Takes characters of the kind `accepts` (and the ignored ones among them); true when there
  // was at least one. The position then stands after the last one taken.
  bool TakeWhile(bool (*accepts)(char)) {
    bool taken = false;
    for (const char* next = position; next != end; ++next) {
      if (IsIgnored(*next)) continue;
      if (!accepts(*next)) break;
      position = next + 1;
      taken = true;
    }
    return taken;
  }

  const char* position;
  const char* const end;
};

}  // namespace

bool MatchPartNumberLine(std::string_view line, std::string& digits) {
  // Most lines of a header are too short to be the definition; they are turned down unread.
  if (line.size() < kShortestDefinition) return false;
  LineCursor cursor(line);
  cursor.TakeSpace();
  if (!cursor.TakeWord(kDirective) || !cursor.TakeSpace() || !cursor.TakeWord(kMacroName) ||
      !cursor.TakeSpace()) {
    return false;
  }
  const std::string_view digitsInLine = cursor.TakeDigits();
  if (digitsInLine.empty()) return false;
  cursor.TakeSpace();
  if (!cursor.AtEnd()) return false;

  digits.clear();
  for (const char c : digitsInLine) {
    if (!IsIgnored(c)) digits += c;
  }
  return true;
}

PartNumber ReadPartNumber(const std::string& fileName) {
  PartNumber number;
  number.failure = ForEachLine(fileName, [&number](std::string_view line) {
    return !MatchPartNumberLine(line, number.digits);
  });
  return number;
}

}  // namespace tarnwick
