/*
 * Writes a whole buffer through as many write calls as it takes, retrying one that a signal
 * interrupted and failing on an error or a write of zero bytes.
 */
#include "system/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tarnwick::system {

bool WriteAll(OpenFile fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tarnwick::system
