#include "version/banner_linux.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "system/follow_links.h"
#include "system/running_program.h"
#include "system/same_file.h"
#include "version/banner.h"
#include "version/version_strings.h"

namespace tarnwick {
namespace {

// Whether `path` may name the running executable's file: it does when /proc says so, and it
// is taken to where nothing can tell (no /proc).
bool MayBeRunningFile(const std::string& path) {
  struct stat running = {};
  if (::stat(system::kRunningProgramLink, &running) != 0) return true;
  return system::IsSameRegularFile(path, system::kRunningProgramLink);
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
  const std::filesystem::path executable =
      std::filesystem::read_symlink(system::kRunningProgramLink, unreadable);
  if (!unreadable) {
    return executable.filename().string();
  }
  // The kernel cannot spell out a path longer than a path may be, and without /proc there is no
  // link at all; the path the program was started with is still short.
  const std::string started = system::StartedPath();
  return started.empty() ? std::string() : ReachedFileName(started);
}

}  // namespace

bool IsBuildFileName(std::string_view fileName) {
  for (const std::string_view buildName : {"Tarnwick", "Tarnwick_Debug", "Tarnwick_Release"}) {
    if (fileName.size() == buildName.size() &&
        // The sizes are equal, so neither text is read past its end.
        // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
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
