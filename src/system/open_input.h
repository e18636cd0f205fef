#pragma once

#include <sys/types.h>

#include <string>

#include "system/file_descriptor.h"

namespace tarnwick::system {

// Opens the file `path` leads to for reading, without waiting, and only when its kind (the
// st_mode that stat gives) is one `isWanted` accepts. The kind is looked at without opening the
// file, so that anything else is never opened: opening has effects of its own on a device (a
// serial line, a tape that rewinds on close) and on a FIFO (a writer waiting for a reader is let
// go, and loses what it writes once the reader has closed again). What is opened is the file
// looked at, even when the path has been changed to lead elsewhere meanwhile; only where /proc is
// missing is something else opened then, and closed again at once. Owns nothing when the file
// is missing, of another kind, or may not be read.
FileDescriptor OpenInput(const std::string& path, bool (*isWanted)(mode_t mode));

}  // namespace tarnwick::system
