#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick {

// Size in bytes of the regular file at `path`, or nothing when the path cannot be opened or
// names something else (a directory, a FIFO, a device; on Windows anything that is not a file on
// disk, such as NUL or a pipe). Never blocks and never reads contents.
std::optional<std::uint64_t> HexFileSize(const std::string& path);

}  // namespace tarnwick
