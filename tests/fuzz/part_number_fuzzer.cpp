// Fuzzes the part-number search over whole header files: the input is written to a file, and the
// number found there is checked against a plain restatement of how the header is read (line
// splitting, the line-length cut, CR LF endings, NUL bytes) and which line counts. The line
// matcher is also checked on its own, on each line and on the whole input taken as one line
// (line feeds and NUL bytes included).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "textfile/part_number_reader.h"

namespace {

// The most characters of one line that the reader keeps.
constexpr std::size_t kLineLimit = 1023;

// The header file every input is written to, in a directory of its own.
std::string& HeaderPath() {
  static std::string path;
  return path;
}

void RemoveHeaderDirectory() {
  const std::string& path = HeaderPath();
  ::unlink(path.c_str());
  ::rmdir(path.substr(0, path.rfind('/')).c_str());
}

void CreateHeaderDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-header-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  HeaderPath() = pattern + "/config.h";
  FUZZ_CHECK(std::atexit(RemoveHeaderDirectory) == 0);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The lines as the reader should hand them on: split at line feeds, with text after the last one
// as a line of its own; a line longer than the limit keeps only its first kLineLimit characters;
// a line that fits and ends in CR LF loses the CR; every line ends at its first NUL.
std::vector<std::string> ExpectedLines(const std::string& content) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < content.size();) {
    std::size_t end = content.find('\n', begin);
    const bool fed = end != std::string::npos;
    if (!fed) end = content.size();
    std::string line = content.substr(begin, end - begin);
    if (line.size() > kLineLimit) {
      line.resize(kLineLimit);
    } else if (fed && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line.substr(0, line.find('\0')));
    begin = end + 1;
  }
  return lines;
}

// Consumes `word` at `pos` when it stands there.
bool Take(const std::string& text, std::size_t& pos, const std::string& word) {
  if (text.compare(pos, word.size(), word) != 0) return false;
  pos += word.size();
  return true;
}

// Skips white space; true when there was some.
bool SkipSpace(const std::string& text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos > start;
}

// The digits when the line, once every '#' and '"' is gone, reads as a whole
// "define _CFGID_TTNR <digits>" with white space around the words and between them.
std::optional<std::string> ExpectedNumberIn(const std::string& line) {
  std::string text;
  for (char c : line) {
    if (c != '#' && c != '"') text += c;
  }
  std::size_t pos = 0;
  SkipSpace(text, pos);
  if (!Take(text, pos, "define") || !SkipSpace(text, pos)) return std::nullopt;
  if (!Take(text, pos, "_CFGID_TTNR") || !SkipSpace(text, pos)) return std::nullopt;
  const std::size_t digits = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  if (pos == digits) return std::nullopt;
  const std::string number = text.substr(digits, pos - digits);
  SkipSpace(text, pos);
  if (pos != text.size()) return std::nullopt;
  return number;
}

// What the program's own matcher makes of `line`.
std::optional<std::string> MatchedNumber(const std::string& line) {
  std::string digits;
  if (!tarnwick::MatchPartNumberLine(line, digits)) return std::nullopt;
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HeaderPath().empty()) CreateHeaderDirectory();
  std::FILE* file = std::fopen(HeaderPath().c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);

  const std::string number = tarnwick::ReadPartNumber(HeaderPath());

  FUZZ_CHECK(number.size() <= kLineLimit);
  for (char c : number) FUZZ_CHECK(c >= '0' && c <= '9');

  const std::string content(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(MatchedNumber(content) == ExpectedNumberIn(content));

  std::optional<std::string> expected;
  for (const std::string& line : ExpectedLines(content)) {
    const std::optional<std::string> found = ExpectedNumberIn(line);
    FUZZ_CHECK(MatchedNumber(line) == found);
    if (!expected) expected = found;
  }
  FUZZ_CHECK(number == expected.value_or(std::string()));
  return 0;
}
