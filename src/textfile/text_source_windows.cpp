#include "textfile/text_source.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace tarnwick {
TextSource::TextSource(const std::string& fileName) {
  // Others may go on reading, writing and even deleting the file meanwhile, as on other systems.
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all.
  system::FileHandle opened(::CreateFileA(
      fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!opened.IsOpen()) return;
  // Files on disk and pipes end; devices (NUL, CON, a serial port) need not, and hold no text.
  const DWORD type = ::GetFileType(opened.Get());
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) file = std::move(opened);
}

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  // The bytes come as they stand: the reader turns CR LF endings into line ends itself. A pipe
  // whose writer has gone reports ERROR_BROKEN_PIPE, its end.
  DWORD count = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (::ReadFile(file.Get(), buffer, wanted, &count, nullptr) == FALSE) return 0;
  return count;
}

}  // namespace tarnwick
