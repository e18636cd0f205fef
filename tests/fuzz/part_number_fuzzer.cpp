// Fuzzes the part-number search over whole header files: the input is written to a file, and the
// number found there is checked against a plain restatement of how the header is read (line
// splitting, the line-length cut, CR LF endings, NUL bytes) and which line counts. The line
// matcher is also checked on its own, on each line and on the whole input taken as one line
// (line feeds and NUL bytes included).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "part_number_reference.h"
#include "temp_dir.h"
#include "textfile/line_reader.h"
#include "textfile/part_number_reader.h"

namespace {

// The header file every input is written to, in a directory of its own in the temporary folder
// (TMPDIR), made at the first input and removed when the process ends.
const std::string& HeaderPath() {
  static const tarnwick::test::TempDir directory;
  static const std::string path = directory / "config.h";
  return path;
}

// The lines as the reader should hand them on: split at line feeds, with text after the last one
// as a line of its own; a line longer than the limit keeps only its first kMaxLineLength
// characters; a line that fits and ends in CR LF loses the CR; every line ends at its first NUL.
std::vector<std::string> ExpectedLines(const std::string& content) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < content.size();) {
    std::size_t end = content.find('\n', begin);
    const bool fed = end != std::string::npos;
    if (!fed) end = content.size();
    std::string line = content.substr(begin, end - begin);
    if (line.size() > tarnwick::kMaxLineLength) {
      line.resize(tarnwick::kMaxLineLength);
    } else if (fed && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line.substr(0, line.find('\0')));
    begin = end + 1;
  }
  return lines;
}

// What the program's own matcher makes of `line`.
std::optional<std::string> MatchedNumber(const std::string& line) {
  std::string digits;
  if (!tarnwick::MatchPartNumberLine(line, digits)) return std::nullopt;
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(HeaderPath().c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);

  const std::string number = tarnwick::ReadPartNumber(HeaderPath()).digits;

  FUZZ_CHECK(number.size() <= tarnwick::kMaxLineLength);
  for (char c : number) FUZZ_CHECK(c >= '0' && c <= '9');

  const std::string content(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(MatchedNumber(content) == tarnwick::test::ReferencePartNumber(content));

  std::optional<std::string> expected;
  for (const std::string& line : ExpectedLines(content)) {
    const std::optional<std::string> found = tarnwick::test::ReferencePartNumber(line);
    FUZZ_CHECK(MatchedNumber(line) == found);
    if (!expected) expected = found;
  }
  FUZZ_CHECK(number == expected.value_or(std::string()));
  return 0;
}
