#include "system/follow_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace tarnwick::system {
namespace {

// Symbolic links followed from one name before giving up, as many as the kernel follows.
constexpr int kMaxLinks = 40;

// The directory part of `path` with its closing slash, which a relative link target is put
// behind; empty for a name in the working directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<std::string> FollowLinks(std::string path) {
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return path;

    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    if (target[0] != '/') target.insert(0, DirectoryOf(path));
    path = std::move(target);
  }
  return std::nullopt;
}

}  // namespace tarnwick::system
