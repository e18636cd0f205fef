#pragma once

#include <string_view>

namespace tarnwick {

// Whether `fileName`, a file name without directory, is one the program is built under
// (kBuildNames), ignoring the case of ASCII letters.
bool IsBuildFileName(std::string_view fileName);

}  // namespace tarnwick
