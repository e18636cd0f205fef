#include <windows.h>

#include "delivery/callers_file.h"

namespace tarnwick::delivery {

std::optional<void*> HandleOf(StandardStream stream) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return handle;
}

// Windows names no handle by a path.
std::optional<void*> DescriptorNamedBy(const std::string& /*name*/) { return std::nullopt; }

// A handle's access cannot be asked through the documented calls; a standard stream the caller
// opened for reading only fails the write, which the run then reports.
bool IsOpenForWriting(void* /*file*/) { return true; }

}  // namespace tarnwick::delivery
