#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "version/module_version_source.h"

namespace tarnwick {

// The version information of one loaded module, read once when the object is made.
struct VersionInfo {
  // Reads the version information of the module named `moduleFileName` (a file name without
  // directory, such as "Tarnwick.exe") from the running executable.
  explicit VersionInfo(const std::string& moduleFileName);

  // The same, taking modules and their blocks from `source`. Any failure leaves `valid` false;
  // nothing is thrown for it.
  VersionInfo(const std::string& moduleFileName, const ModuleVersionSource& source);

  // The string stored under `key` (such as "ProductVersion") in the table of this object's
  // translation, up to its first NUL; empty when the object is not valid or the table has no
  // such value.
  std::string QueryValue(const std::string& key) const;

  // The whole version block of the module's file; empty when it was not read.
  std::vector<std::uint8_t> data;
  // The first translation of the block: its string table is the one QueryValue reads.
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  // True only when the block was read, has a fixed part signed 0xFEEF04BD and a translation.
  bool valid = false;
};

// The look-up path of the string `key` in the table of a translation, e.g.
// "\StringFileInfo\040904b0\ProductVersion" for language 0x0409 and code page 0x04B0.
std::string StringValuePath(std::uint16_t language, std::uint16_t codePage, const std::string& key);

}  // namespace tarnwick
