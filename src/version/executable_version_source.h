#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "version/module_version_source.h"

namespace tarnwick {

// The version information of the running process. Its one loaded module is the executable file
// itself, and that file's version block is the one compiled into it.
class ExecutableVersionSource : public ModuleVersionSource {
 public:
  // The executable's path when its file is named `moduleFileName` (see IsModuleNamed).
  std::string ModulePath(const std::string& moduleFileName) const override;

  // The compiled-in block when `path` is the executable's own path; empty for any other file,
  // whose block this program cannot read.
  std::vector<std::uint8_t> ReadVersionBlock(const std::string& path) const override;
};

// Whether the file at `path` is the module `moduleFileName`, such as "Tarnwick.exe". Executables
// here carry no ".exe" suffix, so the last component of `path` is compared with the name
// without that suffix, ignoring the letter case of ASCII letters: "/opt/bin/TARNWICK" is
// "Tarnwick.exe", but "/opt/bin/Tarnwick.exe" is not.
bool IsModuleNamed(const std::string& path, const std::string& moduleFileName);

// The real path of the running executable, symbolic links resolved; empty when it cannot be
// read.
std::string ExecutablePath();

// The target of the symbolic link at `path`, of any length; empty when `path` is not a symbolic
// link or cannot be read.
std::string ReadLinkTarget(const std::string& path);

}  // namespace tarnwick
