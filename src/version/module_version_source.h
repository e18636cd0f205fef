#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick {

// Where version information comes from: the modules loaded in the process and the version
// blocks of their files. The banner reads the running executable's through
// ExecutableVersionSource; tests hand in blocks of their own.
class ModuleVersionSource {
 public:
  virtual ~ModuleVersionSource() = default;

  // The full path of the loaded module whose file is named `moduleFileName`, letter case aside;
  // empty when no such module is loaded or its path cannot be read.
  virtual std::string ModulePath(const std::string& moduleFileName) const = 0;

  // The whole version block of the module file at `path`; empty when the file has none or it
  // cannot be read.
  virtual std::vector<std::uint8_t> ReadVersionBlock(const std::string& path) const = 0;
};

}  // namespace tarnwick
