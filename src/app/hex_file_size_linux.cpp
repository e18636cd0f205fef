#include "app/hex_file_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

std::optional<std::uint64_t> HexFileSize(const std::string& path) {
  // Non-blocking, so that a FIFO without a writer cannot hold the run up; the type is then taken
  // from the opened file itself, leaving no gap between looking and opening.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;

  struct stat status {};
  const bool isRegular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  if (!isRegular) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace tarnwick
