#include "app/hex_file_size.h"

#include <windows.h>

namespace tarnwick {

std::optional<std::uint64_t> HexFileSize(const std::string& path) {
  // Asking only for the attributes reads nothing and is allowed where reading is not. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened; a pipe whose server is busy fails
  // at once instead of waiting.
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;

  // The type is taken from the opened file itself: only a file on disk has a size; a device (NUL,
  // CON) or a pipe does not.
  LARGE_INTEGER size = {};
  const bool measured = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) != 0;
  ::CloseHandle(file);
  if (!measured) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace tarnwick
