#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "system/open_input.h"

namespace tarnwick {

// What measuring the HEX file gave.
struct HexFileMeasure {
  // The size in bytes; nothing when the path names no file with a size.
  std::optional<std::uint64_t> size;
  // Set when the path could not even be looked at for a cause that is not the file (no
  // descriptor left): no size then says nothing about the file.
  system::InputFailure failure = system::InputFailure::none;
};

// Size in bytes of the regular file at `path` that this user may read, nothing when the path
// names something else (a directory, a FIFO, a device; on Windows anything that is not a file on
// disk, such as NUL or a pipe) or nothing at all. Never blocks, never reads contents and never
// opens the file for reading (Linux), so that neither a FIFO's writer nor a lease holder sees it.
HexFileMeasure HexFileSize(const std::string& path);

}  // namespace tarnwick
