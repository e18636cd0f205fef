#include "version/banner_linux.h"

#include <strings.h>
#include <sys/auxv.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "version/banner.h"
#include "version/version_strings.h"

namespace tarnwick {
namespace {

// The kernel's link to the running executable's file.
constexpr char kSelfLink[] = "/proc/self/exe";

// As many symbolic links as the kernel follows in one path; a longer chain is taken for a loop.
constexpr int kMaxLinksFollowed = 40;

// Whether `path` names the running executable's file.
bool IsRunningFile(const std::filesystem::path& path) {
  struct stat file {};
  struct stat running {};
  return ::stat(path.c_str(), &file) == 0 && ::stat(kSelfLink, &running) == 0 &&
         file.st_dev == running.st_dev && file.st_ino == running.st_ino;
}

// The name of the file that `path` reaches through its symbolic links, followed one at a time
// from where the last one stood, so that every call names a short path however deep the file
// lies; empty when that file is not the running executable (when `path` is a script that the
// executable interprets, say).
std::string ReachedFileName(std::filesystem::path path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    std::error_code notALink;
    const std::filesystem::path target = std::filesystem::read_symlink(path, notALink);
    if (notALink) {
      return IsRunningFile(path) ? path.filename().string() : std::string();
    }
    // A relative target starts from the link's own directory.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::string();
}

// The file name of the running executable, symbolic links resolved; empty when it cannot be
// found.
std::string ExecutableFileName() {
  std::error_code unreadable;
  const std::filesystem::path executable = std::filesystem::read_symlink(kSelfLink, unreadable);
  if (!unreadable) {
    return executable.filename().string();
  }
  // The kernel cannot spell out a path longer than a path may be. The path the process was
  // started with is still short, and the working directory it may be relative to has not changed
  // since the start. The auxiliary vector hands every value over as an integer, addresses too.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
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

void PrintBanner() {
  // The version information is compiled into the program itself; the file's name tells whether
  // it is the program as built.
  if (IsBuildFileName(ExecutableFileName())) {
    PrintBannerLines(VersionTexts{kFileDescription, kProductVersion, kLegalNotice});
  } else {
    PrintBannerLines(std::nullopt);
  }
}

}  // namespace tarnwick
