#pragma once

#include <string>

namespace tarnwick::system {

// The kernel's link to the running program's file; there only where /proc is mounted, and
// unreadable where the file's path is longer than a path may be.
inline constexpr char kRunningProgramLink[] = "/proc/self/exe";

// The path the program was started with, as the call that started it named it (relative to the
// working directory of that moment, which nothing here changes); empty where the kernel handed
// none over. It still names the program where /proc is missing or its path is too long to read.
std::string StartedPath();

}  // namespace tarnwick::system
