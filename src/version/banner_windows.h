#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The version information block of the running program, read from its file, and the first
// translation it lists.
class VersionInfo {
 public:
  // Loads the block of the running program when its file is named `moduleFileName` (without
  // directory, letter case aside). Failure leaves the object invalid; nothing is thrown for it.
  explicit VersionInfo(const char* moduleFileName);

  // True only when every step of loading succeeded and the block's fixed part carries its
  // signature.
  bool IsValid() const { return valid; }

  // The text stored under `key` in the string table of the block's first translation, up to its
  // first NUL; empty when the object is invalid or the table has no such key. Not const: the
  // look-up may write the narrow copy of the text into the block's spare room.
  std::string QueryValue(std::string_view key);

 private:
  // The whole block as the system handed it over; empty when it was not read.
  std::vector<char> data;
  // The first translation: language identifier and code page.
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  bool valid = false;
};

// The path under which a version block keeps the text of `key` for a translation:
// "\StringFileInfo\", the language and code page as eight lower-case hexadecimal digits, "\" and
// the key.
std::string StringValuePath(std::uint16_t language, std::uint16_t codePage, std::string_view key);

}  // namespace tarnwick
