#pragma once

#include <string_view>

#include "system/open_file.h"

namespace tarnwick::system {

// Writes all of `text` to the open file `file` from its current offset, as many calls as it
// takes; false when a write fails or writes nothing (a full disk, a file-size limit, a reader
// gone).
[[nodiscard]] bool WriteAll(OpenFile file, std::string_view text);

}  // namespace tarnwick::system
