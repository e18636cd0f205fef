/*
 * Compares files by the device and inode that stat and fstat give, so that any symbolic or hard
 * link to a file counts as that file.
 */
#include "system/same_file.h"

#include <sys/stat.h>

namespace tarnwick::system {

bool IsSameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsSameRegularFile(const std::string& first, const std::string& second) {
  struct stat firstStatus = {};
  struct stat secondStatus = {};
  // The second path is looked at only once the first proves a regular file; a failed stat on
  // either side gives false.
  return ::stat(first.c_str(), &firstStatus) == 0 && S_ISREG(firstStatus.st_mode) &&
         ::stat(second.c_str(), &secondStatus) == 0 && IsSameFile(firstStatus, secondStatus);
}

bool IsFileOf(int fd, const std::string& path) {
  struct stat open = {};
  struct stat named = {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && IsSameFile(open, named);
}

}  // namespace tarnwick::system
