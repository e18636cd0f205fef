#include "app/hex_file_size.h"

#include <windows.h>

#include "system/device_name.h"
#include "system/file_handle.h"

namespace tarnwick {

std::optional<std::uint64_t> HexFileSize(const std::string& path) {
  // A device or a pipe is never opened, not even to ask for its type: the open alone can move a
  // device (a serial line) or connect to a pipe's server, taking the place of its real client.
  if (system::IsDeviceName(path)) return std::nullopt;
  // Asking only for the attributes reads nothing and is allowed where reading is not. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened; a pipe whose server is busy fails
  // at once instead of waiting.
  const system::FileHandle file(::CreateFileA(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return std::nullopt;

  // The type is taken from the opened file itself: only a file on disk has a size, and a name on
  // disk can still lead elsewhere (a link to a device).
  LARGE_INTEGER size = {};
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK || ::GetFileSizeEx(file.Get(), &size) == 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace tarnwick
