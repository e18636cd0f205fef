#pragma once

#include <string>

#include "system/open_file.h"

namespace tarnwick::system {

#ifdef _WIN32

// The full path of the running program's own file, however long; empty when Windows gives none.
std::string RunningProgramPath();

// The running program's own file. Its path is taken when the object is made: its check allocates
// nothing.
class RunningProgram {
 public:
  RunningProgram();

  // Whether the open file `file` is the running program's file.
  bool Is(OpenFile file) const;

 private:
  std::string path;
};

#else

// The kernel's link to the running program's file; there only where /proc is mounted, and
// unreadable where the file's path is longer than a path may be.
inline constexpr char kRunningProgramLink[] = "/proc/self/exe";

// The path the program was started with, as the call that started it named it (relative to the
// working directory of that moment, which nothing here changes); empty where the kernel handed
// none over. It still names the program where /proc is missing or its path is too long to read.
std::string StartedPath();

// The running program's own file, as this process can name it: by kRunningProgramLink and by
// StartedPath, which still names it where the link cannot. Both are taken when the object is
// made: its checks allocate nothing.
class RunningProgram {
 public:
  RunningProgram();

  // Whether the open file `fd` is the running program's file.
  bool Is(OpenFile fd) const;

  // The name, without directory, of the running program's file, symbolic links followed; empty
  // when it cannot be found (when the path it was started with leads to a script that the program
  // interprets, say).
  std::string FileName() const;

 private:
  std::string link;
  std::string started;
};

#endif

}  // namespace tarnwick::system
