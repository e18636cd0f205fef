#include "app/hex_file_size.h"

#include <sys/stat.h>

#include "system/open_input.h"

namespace tarnwick {

std::optional<std::uint64_t> HexFileSize(const std::string& path) {
  // Only a regular file is opened at all: the open shows that this user may read it.
  const system::FileDescriptor file =
      system::OpenInput(path, [](mode_t mode) { return S_ISREG(mode); });
  struct stat status = {};
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace tarnwick
