#include "app/hex_file_size.h"

#include <sys/stat.h>

namespace tarnwick {

HexFileMeasure HexFileSize(const std::string& path) {
  // The size comes from the look itself: the file is never opened, so that nothing of it is
  // disturbed; whether this user may read it is asked of the system instead.
  const system::LookedAtInput looked = system::LookAtInput(path);
  HexFileMeasure measure{std::nullopt, looked.input.failure};
  if (looked.input.file.IsOpen() && S_ISREG(looked.status.st_mode) &&
      system::MayRead(looked.input.file, path, measure.failure)) {
    measure.size = static_cast<std::uint64_t>(looked.status.st_size);
  }
  return measure;
}

}  // namespace tarnwick
