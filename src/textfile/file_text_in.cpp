#include "textfile/file_text_in.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tarnwick {
namespace {

// Read size: large enough that the system calls cost little per line.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

}  // namespace

bool FileTextIn::Read() {
  stream.open(fileName, std::ios::in);
  if (!stream.is_open()) return false;

  // The file is read in large blocks, and most lines are stored straight from the block. A line
  // that runs past the end of a block is gathered here; more characters than kMaxLineLength + 1
  // are never needed to store it.
  std::vector<char> block(kBlockSize);
  std::string pending;
  // The full length of the line gathered so far, however much of it `pending` holds.
  std::size_t pendingLength = 0;
  const auto gather = [&](const char* begin, const char* end) {
    const std::size_t room = kMaxLineLength + 1 - pending.size();
    pending.append(begin, std::min(static_cast<std::size_t>(end - begin), room));
    pendingLength += static_cast<std::size_t>(end - begin);
  };

  for (;;) {
    // Reads of a whole block go past the stream's own buffer, straight into `block`.
    stream.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize count = stream.gcount();
    // The file ended, or could not be read further (a directory fails here).
    if (count <= 0) break;
    const char* position = block.data();
    const char* const end = position + count;
    // A NUL byte ends the text of its line. Most files hold none: one look at the whole block
    // spares looking in each of its lines.
    const bool blockHoldsNul =
        std::memchr(position, '\0', static_cast<std::size_t>(count)) != nullptr;
    while (position != end) {
      const auto* lineFeed = static_cast<const char*>(
          std::memchr(position, '\n', static_cast<std::size_t>(end - position)));
      if (lineFeed == nullptr) {
        gather(position, end);
        break;
      }
      if (pendingLength == 0) {
        Keep(position, static_cast<std::size_t>(lineFeed - position), true, blockHoldsNul);
      } else {
        gather(position, lineFeed);
        Keep(pending.data(), pendingLength, true, true);
        pending.clear();
        pendingLength = 0;
      }
      position = lineFeed + 1;
    }
  }
  stream.close();

  // What came after the last line feed is a line of its own.
  if (pendingLength > 0) Keep(pending.data(), pendingLength, false, true);
  return !lines.empty();
}

void FileTextIn::Keep(const char* text, std::size_t length, bool endedByLineFeed, bool mayHoldNul) {
  std::size_t kept = length;
  if (kept > kMaxLineLength) {
    // Only the first characters of a long line count; a carriage return among them is text.
    kept = kMaxLineLength;
  } else if (endedByLineFeed && kept > 0 && text[kept - 1] == '\r') {
    // A CR LF ending reads like LF. A carriage return anywhere else is text, and so is one that
    // ends a last line without a line feed.
    --kept;
  }
  const auto* nul = mayHoldNul ? static_cast<const char*>(std::memchr(text, '\0', kept)) : nullptr;
  lines.emplace_back(text, nul != nullptr ? static_cast<std::size_t>(nul - text) : kept);
}

std::deque<std::string> FileTextIn::GetLines() const& { return lines; }

std::deque<std::string> FileTextIn::GetLines() && { return std::move(lines); }

}  // namespace tarnwick
