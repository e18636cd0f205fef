#include "system/running_program.h"

#include <sys/auxv.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "system/follow_links.h"
#include "system/same_file.h"

namespace tarnwick::system {

std::string StartedPath() {
  // The auxiliary vector hands every value over as an integer, addresses too.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  return started != nullptr ? std::string(started) : std::string();
}

RunningProgram::RunningProgram() : link(kRunningProgramLink), started(StartedPath()) {}

bool RunningProgram::Is(OpenFile fd) const { return IsFileOf(fd, link) || IsFileOf(fd, started); }

std::string RunningProgram::FileName() const {
  std::error_code unreadable;
  const std::filesystem::path target = std::filesystem::read_symlink(link, unreadable);
  if (!unreadable) return target.filename().string();
  // The kernel cannot spell out a path longer than a path may be, and without /proc there is no
  // link at all; the path the program was started with is still short.
  if (started.empty()) return std::string();
  const std::optional<std::string> reached = FollowLinks(started);
  if (!reached) return std::string();
  // Where /proc is there, it tells whether the file reached is the running program; without it
  // nothing can, and the file is taken to be.
  struct stat proc = {};
  if (::stat(link.c_str(), &proc) == 0 && !IsSameRegularFile(*reached, link)) return std::string();
  return std::filesystem::path(*reached).filename().string();
}

}  // namespace tarnwick::system
