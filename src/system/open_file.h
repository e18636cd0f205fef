#pragma once

// The operating system's handle of an open file, in its two forms: `OpenFile`, the raw handle
// that a call is handed (a descriptor on Linux, a HANDLE on Windows), and `OwnedFile`, the object
// that owns one and closes it.

#ifdef _WIN32
#include <windows.h>

#include "system/file_handle.h"
#else
#include "system/file_descriptor.h"
#endif

namespace tarnwick::system {

#ifdef _WIN32
using OpenFile = HANDLE;
using OwnedFile = FileHandle;
#else
using OpenFile = int;
using OwnedFile = FileDescriptor;
#endif

}  // namespace tarnwick::system
