#include "system/running_program.h"

#include <sys/auxv.h>

namespace tarnwick::system {

std::string StartedPath() {
  // The auxiliary vector hands every value over as an integer, addresses too.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  return started != nullptr ? std::string(started) : std::string();
}

}  // namespace tarnwick::system
