#include "version/banner_linux.h"

#include <strings.h>
#include <sys/auxv.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "system/follow_links.h"
#include "system/same_file.h"
#include "version/banner.h"
#include "version/version_strings.h"

namespace tarnwick {
namespace {

// The kernel's link to the running executable's file.
constexpr char kSelfLink[] = "/proc/self/exe";

// Whether `path` may name the running executable's file: it does when /proc says so, and it
// is taken to where nothing can tell (no /proc).
bool MayBeRunningFile(const std::string& path) {
  struct stat running {};
  if (::stat(kSelfLink, &running) != 0) return true;
  return system::IsSameRegularFile(path, kSelfLink);
}

// The name of the file that `path` reaches through its symbolic links; empty when that file is
// not the running executable (when `path` is a script that the executable interprets, say).
std::string ReachedFileName(const std::string& path) {
  const std::optional<std::string> reached = system::FollowLinks(path);
  if (!reached || !MayBeRunningFile(*reached)) return std::string();
  return std::filesystem::path(*reached).filename().string();
}

// The file name of the running executable, symbolic links resolved; empty when it cannot be
// found.
std::string ExecutableFileName() {
  std::error_code unreadable;
  const std::filesystem::path executable = std::filesystem::read_symlink(kSelfLink, unreadable);
  if (!unreadable) {
    return executable.filename().string();
  }
  // The kernel cannot spell out a path longer than a path may be, and without /proc there is no
  // link at all. The path the process was started with is still short, and the working directory
  // it may be relative to has not changed since the start. The auxiliary vector hands every value
  // over as an integer, addresses too. NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  return started != nullptr ? ReachedFileName(started) : std::string();
}

}  // namespace

bool IsBuildFileName(std::string_view fileName) {
  for (const std::string_view buildName : {"Tarnwick", "Tarnwick_Debug", "Tarnwick_Release"}) {
    if (fileName.size() == buildName.size() &&
        ::strncasecmp(fileName.data(), buildName.data(), buildName.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::optional<VersionTexts> FindVersionTexts() {
  // The version information is compiled into the program itself; the file's name tells whether
  // it is the program as built.
  if (!IsBuildFileName(ExecutableFileName())) return std::nullopt;
  return VersionTexts{kFileDescription, kProductVersion, kLegalNotice};
}

}  // namespace tarnwick
