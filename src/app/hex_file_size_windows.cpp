/*
 * Measures the HEX file on Windows: GetFileSizeEx, nonzero on success, sizes the handle OpenInput
 * gives; the 64-bit QuadPart keeps sizes of 4 GiB and more.
 */
#include "app/hex_file_size.h"

#include <windows.h>

namespace tarnwick {

HexFileMeasure HexFileSize(const std::string& path) {
  const system::Input input = system::OpenInput(path, system::InputUse::size);
  HexFileMeasure measure{std::nullopt, input.failure};
  LARGE_INTEGER size = {};
  if (input.file.IsOpen() && ::GetFileSizeEx(input.file.Get(), &size) != 0) {
    measure.size = static_cast<std::uint64_t>(size.QuadPart);
  }
  return measure;
}

}  // namespace tarnwick
