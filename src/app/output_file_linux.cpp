#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

namespace tarnwick {
namespace {

// Symbolic links followed from one name before giving up, as many as the kernel follows.
constexpr int kMaxLinks = 40;

// The permission bits a plain create asks for; the umask takes its share off.
constexpr mode_t kCreateMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

bool SameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The directory part of `path` with its closing slash, which a relative link target and a file
// beside it are put behind; empty for a name in the working directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where `path` leads once the symbolic links it names are followed one by one, each relative
// target taken from the directory of its link. Where the chain ends in nothing, the path
// that a new file would take. Nothing when the chain cannot be followed (a loop, a directory that
// cannot be searched).
std::optional<std::string> FollowLinks(std::string path) {
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat status {};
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

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Opens `name` as it stands and writes `text` into it.
WriteResult WriteInPlace(const std::string& name, std::string_view text) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return WriteResult::notOpened;
  const bool written = WriteAll(fd, text);
  return ::close(fd) == 0 && written ? WriteResult::written : WriteResult::notWritten;
}

// Writes `text` to a temporary file beside `path` and renames it over `path` once it is complete
// and on disk. `existing` is the status of the file being replaced; null for a new file.
WriteResult ReplaceFile(const std::string& path, const struct stat* existing,
                        std::string_view text) {
  // The rename would get past a file that the user may not write; a plain open would not.
  if (existing != nullptr && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return WriteResult::notOpened;
  }
  std::string temporary = DirectoryOf(path) + ".Tarnwick-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return WriteResult::notOpened;

  bool written = WriteAll(fd, text);
  if (existing != nullptr) {
    // Only the superuser may give a file to another owner; anyone else's replacement stays their
    // own, as a file they had written anew would. Before the mode: a change of owner clears the
    // set-user-ID and set-group-ID bits.
    [[maybe_unused]] const int ownerKept = ::fchown(fd, existing->st_uid, existing->st_gid);
  }
  const mode_t mode =
      existing != nullptr ? existing->st_mode & 07777 : kCreateMode & ~CurrentUmask();
  written = written && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return WriteResult::written;
  ::unlink(temporary.c_str());
  return WriteResult::notWritten;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat firstStatus {};
  struct stat secondStatus {};
  return ::stat(first.c_str(), &firstStatus) == 0 && ::stat(second.c_str(), &secondStatus) == 0 &&
         SameFile(firstStatus, secondStatus);
}

bool IsStandardOutput(const std::string& name) {
  struct stat output {};
  struct stat named {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(name.c_str(), &named) == 0 &&
         SameFile(output, named);
}

WriteResult WriteWholeFile(const std::string& name, std::string_view text) {
  // No file has an empty name; a plain open fails on it the same way.
  if (name.empty()) return WriteResult::notOpened;
  struct stat named {};
  const bool nameExists = ::stat(name.c_str(), &named) == 0;
  if (nameExists && !S_ISREG(named.st_mode)) return WriteInPlace(name, text);

  const std::optional<std::string> target = FollowLinks(name);
  if (!target) return WriteResult::notOpened;
  struct stat found {};
  const bool targetExists = ::stat(target->c_str(), &found) == 0;
  // The links under /proc that name open descriptors are resolved by the kernel, not by their
  // text (a deleted file's reads "... (deleted)"): where the text leads elsewhere, the name is
  // written the way the kernel opens it.
  if (targetExists != nameExists || (nameExists && !SameFile(named, found))) {
    return WriteInPlace(name, text);
  }
  return ReplaceFile(*target, nameExists ? &found : nullptr, text);
}

}  // namespace tarnwick
