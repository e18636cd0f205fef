#pragma once

#include <string_view>

namespace tarnwick::system {

// Writes all of `text` to `fd` from its current offset, as many calls as it takes; false when a
// write fails or writes nothing (a full disk, a file-size limit, a reader gone).
bool WriteAll(int fd, std::string_view text);

}  // namespace tarnwick::system
