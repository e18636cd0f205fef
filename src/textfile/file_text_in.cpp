#include "textfile/file_text_in.h"

#include <algorithm>
#include <limits>

namespace tarnwick {

bool FileTextIn::Read() {
  stream.open(fileName, std::ios::in);
  if (!stream.is_open()) return false;

  // One more than the longest kept line, as the stream ends what it stores with a NUL.
  char buffer[kMaxLineLength + 1];
  // A NUL byte read from the file ends the text of its line.
  const auto keep = [&](std::size_t length) {
    lines.emplace_back(buffer, std::find(buffer, buffer + length, '\0'));
  };

  for (;;) {
    stream.getline(buffer, sizeof buffer);
    const auto taken = static_cast<std::size_t>(stream.gcount());
    if (stream.good()) {
      // The line ended in a line feed, which was taken but not stored. Linux text mode keeps
      // the carriage return of a CR LF ending; drop it so such files give the same lines.
      // A carriage return anywhere else is text.
      std::size_t length = taken - 1;
      if (length > 0 && buffer[length - 1] == '\r') --length;
      keep(length);
    } else if (stream.eof() || stream.bad()) {
      // The file ended, or could not be read further (a directory fails here), before a line
      // feed. What came after the last line feed is a line of its own.
      if (taken > 0) keep(taken);
      break;
    } else {
      // The buffer filled up first: keep its characters and skip the rest of the line. Even
      // when the next character is the CR of a CR LF ending, all of the line's text is kept.
      keep(taken);
      stream.clear();
      stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
  }

  stream.close();
  return !lines.empty();
}

std::deque<std::string> FileTextIn::GetLines() const& { return lines; }

std::deque<std::string> FileTextIn::GetLines() && { return std::move(lines); }

}  // namespace tarnwick
