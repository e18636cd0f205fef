#pragma once

#include <string_view>

namespace tarnwick {

// The names the program is built under, without the ".exe" that Windows adds: the banner shows the
// version information only when the running executable carries one of them, letter case aside.
inline constexpr std::string_view kBuildNames[] = {"Tarnwick", "Tarnwick_Debug",
                                                   "Tarnwick_Release"};

}  // namespace tarnwick
