#pragma once

#include <string_view>

namespace tarnwick::system {

// Writes all of `text` to the open file `fd` (`file`, a HANDLE, on Windows) from its current
// offset, as many calls as it takes; false when a write fails or writes nothing (a full disk, a
// file-size limit, a reader gone).
#ifdef _WIN32
[[nodiscard]] bool WriteAll(void* file, std::string_view text);
#else
[[nodiscard]] bool WriteAll(int fd, std::string_view text);
#endif

}  // namespace tarnwick::system
