#include "system/running_program.h"

#include <windows.h>

#include "system/same_file.h"

namespace tarnwick::system {

std::string RunningProgramPath() {
  // The buffer grows until the path fits: a path that fills it whole may have been cut short.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // No path is longer than the system's longest, 32767 characters; a buffer twice that is
    // never filled whole.
    if (path.size() > 65536) return std::string();
    path.resize(path.size() * 2);
  }
}

RunningProgram::RunningProgram() : path(RunningProgramPath()) {}

bool RunningProgram::Is(OpenFile file) const { return IsFileOf(file, path); }

}  // namespace tarnwick::system
