#pragma once

#include <cstddef>
#include <deque>
#include <fstream>
#include <string>
#include <utility>

#include "textfile/file_text.h"

namespace tarnwick {

// The most characters of one line that are kept; the rest of a longer line is skipped.
constexpr std::size_t kMaxLineLength = 1023;

// Reads a whole text file into memory, one element per line, in file order.
// Use: construct, Read once, GetLines. The file is open only while Read runs.
class FileTextIn : public FileText {
 public:
  explicit FileTextIn(std::string name) : FileText(std::move(name)) {}
  ~FileTextIn() override = default;

  FileTextIn(const FileTextIn&) = delete;
  FileTextIn& operator=(const FileTextIn&) = delete;

  // Appends the file's lines, each without its line ending (a line feed, or a carriage return
  // and a line feed) and cut at its first NUL byte and at kMaxLineLength characters. A last line
  // without a line feed counts too. A file that cannot be opened or read (missing, a directory,
  // an empty name) adds nothing; a read error keeps the lines read before it. Prints nothing and
  // throws nothing but allocation failures. True when at least one line is stored.
  bool Read();

  // A copy of the lines, in file order; the caller owns it.
  std::deque<std::string> GetLines() const&;
  // Hands the lines over without copying them, for a reader that is about to go away.
  std::deque<std::string> GetLines() &&;

 private:
  // Stores one line of `length` characters (of which `text` holds at least kMaxLineLength + 1,
  // or all), cut as Read describes; `mayHoldNul` false when the text is known to hold no NUL.
  void Keep(const char* text, std::size_t length, bool endedByLineFeed, bool mayHoldNul);

  std::deque<std::string> lines;
  // Open only while Read runs.
  std::ifstream stream;
};

}  // namespace tarnwick
