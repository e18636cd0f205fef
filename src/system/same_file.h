#pragma once

#include <string>

#include "system/open_file.h"

#ifndef _WIN32
struct stat;
#endif

namespace tarnwick::system {

// True when `first` and `second` both name one existing regular file (the same device and inode;
// on Windows the same volume and file index), whatever names, symbolic links or hard links lead
// to it. A directory or a device named twice is not: writing to it cannot harm the other name.
bool IsSameRegularFile(const std::string& first, const std::string& second);

#ifndef _WIN32
// True when the two statuses are of one file: the same device and inode.
bool IsSameFile(const struct stat& first, const struct stat& second);
#endif

// True when the open file `file` is the file that `path` names, of whatever kind.
bool IsFileOf(OpenFile file, const std::string& path);

}  // namespace tarnwick::system
