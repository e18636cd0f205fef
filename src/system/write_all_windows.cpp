#include "system/write_all.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

namespace tarnwick::system {

bool WriteAll(OpenFile file, std::string_view text) {
  while (!text.empty()) {
    // One call writes at most what a DWORD counts.
    const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), MAXDWORD));
    DWORD written = 0;
    if (::WriteFile(file, text.data(), size, &written, nullptr) == 0 || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace tarnwick::system
