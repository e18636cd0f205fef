#include "textfile/line_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "textfile/text_source.h"

namespace tarnwick {
namespace {

// Cuts the blocks of a file into lines and hands each on as soon as it is complete. Lines that
// lie inside a block are handed on straight from it; only a line that runs past the end of a
// block is gathered, and no more of it than can be handed on.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<bool(std::string_view line)>& onLine)
      : onLine(onLine) {}

  // Hands on every line that `block` completes; false once the handler asked to stop.
  bool Feed(const char* block, std::size_t size) {
    const char* position = block;
    const char* const end = block + size;
    // A NUL byte ends the text of its line. Most files hold none: one look at the whole block
    // spares looking in each of its lines.
    const bool blockHoldsNul = std::memchr(block, '\0', size) != nullptr;
    while (position != end) {
      const auto* lineFeed = static_cast<const char*>(
          std::memchr(position, '\n', static_cast<std::size_t>(end - position)));
      if (lineFeed == nullptr) {
        Gather(position, end);
        return true;
      }
      bool goOn = false;
      if (gatheredLength == 0) {
        goOn = HandOn(position, static_cast<std::size_t>(lineFeed - position), true, blockHoldsNul);
      } else {
        Gather(position, lineFeed);
        goOn = HandOn(gathered, gatheredLength, true, true);
        gatheredLength = 0;
      }
      if (!goOn) return false;
      position = lineFeed + 1;
    }
    return true;
  }

  // Hands on what followed the last line feed, a line of its own.
  void Finish() {
    if (gatheredLength > 0) HandOn(gathered, gatheredLength, false, true);
  }

 private:
  // Adds the characters from `begin` to `end` to the line being gathered, keeping only what fits.
  void Gather(const char* begin, const char* end) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (gatheredLength < kMaxLineLength) {
      std::memcpy(gathered + gatheredLength, begin,
                  std::min(length, kMaxLineLength - gatheredLength));
    }
    gatheredLength += length;
  }

  // Hands on one line of `length` characters, of which `text` holds the first kMaxLineLength
  // (or all); `mayHoldNul` is false when the text is known to hold no NUL byte.
  bool HandOn(const char* text, std::size_t length, bool endedByLineFeed, bool mayHoldNul) const {
    std::size_t kept = length;
    if (kept > kMaxLineLength) {
      // Only the first characters of a long line count; a carriage return among them is text.
      kept = kMaxLineLength;
    } else if (endedByLineFeed && kept > 0 && text[kept - 1] == '\r') {
      // A CR LF ending reads like LF. A carriage return anywhere else is text, and so is one that
      // ends a last line without a line feed.
      --kept;
    }
    if (mayHoldNul) {
      const auto* nul = static_cast<const char*>(std::memchr(text, '\0', kept));
      if (nul != nullptr) kept = static_cast<std::size_t>(nul - text);
    }
    return onLine(std::string_view(text, kept));
  }

  const std::function<bool(std::string_view line)>& onLine;
  // The first characters of a line that runs past the end of a block.
  char gathered[kMaxLineLength] = {};
  // The full length of that line so far, however much of it `gathered` holds; 0: none.
  std::size_t gatheredLength = 0;
};

}  // namespace

system::InputFailure ForEachLine(const std::string& fileName,
                                 const std::function<bool(std::string_view line)>& onLine) {
  TextSource file(fileName);
  if (!file.IsOpen()) return file.Failure();

  // Left unfilled: each read overwrites what the splitter then looks at.
  const std::unique_ptr<char[]> block(new char[kReadBlockSize]);
  LineSplitter splitter(onLine);
  for (;;) {
    const std::size_t count = file.Read(block.get(), kReadBlockSize);
    if (count == 0) break;
    if (!splitter.Feed(block.get(), count)) return system::InputFailure::none;
  }
  splitter.Finish();
  return system::InputFailure::none;
}

}  // namespace tarnwick
