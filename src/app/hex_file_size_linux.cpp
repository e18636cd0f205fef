#include "app/hex_file_size.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "system/file_descriptor.h"

namespace tarnwick {

std::optional<std::uint64_t> HexFileSize(const std::string& path) {
  // Non-blocking, so that a FIFO without a writer cannot hold the run up; the type is then taken
  // from the opened file itself, leaving no gap between looking and opening.
  const system::FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status = {};
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace tarnwick
