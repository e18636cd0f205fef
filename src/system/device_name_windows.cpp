#include "system/device_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::system {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The parts of `path` between its separators, empty parts left out.
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && !IsSeparator(path[at])) continue;
    if (at > start) parts.push_back(Lower(path.substr(start, at - start)));
    start = at + 1;
  }
  return parts;
}

// Whether `path` is \\server\share\... (or one in the device namespace, which is looked at first).
bool IsUncPath(std::string_view path) {
  return path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// Where a path is \\.\REST, \\?\REST or \??\REST, the part REST; otherwise nothing.
std::optional<std::string_view> DeviceNamespaceRest(std::string_view path) {
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[3])) return std::nullopt;
  const std::string_view marker = path.substr(1, 2);
  if ((IsSeparator(marker[0]) && (marker[1] == '.' || marker[1] == '?')) || marker == "??") {
    return path.substr(4);
  }
  return std::nullopt;
}

// Whether the first parts of a path in the device namespace lead to a file system: a drive
// ("c:" followed by more), a share ("unc", server, share) or a volume ("volume{...}").
bool LeadsToFiles(const std::vector<std::string>& parts) {
  if (parts.empty()) return false;
  const std::string& first = parts[0];
  const bool drive = first.size() == 2 && std::isalpha(static_cast<unsigned char>(first[0])) != 0 &&
                     first[1] == ':';
  if (drive) return parts.size() > 1;
  if (first == "unc") return parts.size() > 2 && parts[2] != "pipe" && parts[2] != "mailslot";
  return first.rfind("volume{", 0) == 0;
}

// Whether a path's last part is one Windows takes to a reserved device: the name before any dot
// or colon, without trailing spaces.
bool IsReservedName(std::string_view last) {
  std::string_view name = last.substr(0, last.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  static const std::array<std::string_view, 6> kNames = {"con", "prn",    "aux",
                                                         "nul", "conin$", "conout$"};
  if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  if (name.size() != 4 || (name.substr(0, 3) != "com" && name.substr(0, 3) != "lpt")) return false;
  // The digits, and the superscripts one, two and three of the ANSI code page.
  const char number = name[3];
  return std::isdigit(static_cast<unsigned char>(number)) != 0 || number == '\xB9' ||
         number == '\xB2' || number == '\xB3';
}

}  // namespace

bool IsPipeName(const std::string& path) {
  const std::vector<std::string> parts = Parts(path);
  if (const std::optional<std::string_view> rest = DeviceNamespaceRest(path)) {
    const std::vector<std::string> restParts = Parts(*rest);
    if (!restParts.empty() && restParts[0] == "unc") {
      return restParts.size() > 3 && restParts[2] == "pipe";
    }
    return restParts.size() > 1 && restParts[0] == "pipe";
  }
  return IsUncPath(path) && parts.size() > 2 && parts[1] == "pipe";
}

bool IsDeviceName(const std::string& path) {
  if (IsPipeName(path)) return true;
  const std::vector<std::string> parts = Parts(path);
  if (const std::optional<std::string_view> rest = DeviceNamespaceRest(path)) {
    if (!LeadsToFiles(Parts(*rest))) return true;
  } else if (IsUncPath(path) && parts.size() > 1 &&
             (parts[1] == "pipe" || parts[1] == "mailslot")) {
    return true;
  }
  if (parts.empty()) return false;
  // A drive-relative path ("c:nul") names its file after the colon.
  std::string_view last = parts.back();
  if (parts.size() == 1 && last.size() > 2 && last[1] == ':') last.remove_prefix(2);
  return IsReservedName(last);
}

}  // namespace tarnwick::system
