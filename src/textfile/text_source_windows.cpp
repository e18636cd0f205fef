#include "textfile/text_source.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "system/device_name.h"

namespace tarnwick {
TextSource::TextSource(const std::string& fileName) {
  // Others may go on reading, writing and even deleting the file meanwhile, as on other systems.
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Pipes end, and are named as pipes: connecting to one is the start of reading it.
  if (system::IsPipeName(fileName)) {
    system::FileHandle opened(::CreateFileA(fileName.c_str(), GENERIC_READ, kShare, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (opened.IsOpen() && ::GetFileType(opened.Get()) == FILE_TYPE_PIPE) file = std::move(opened);
    return;
  }
  // Other devices (NUL, CON, a serial port) need not end and hold no text; the open alone could
  // move one, so it is never opened.
  if (system::IsDeviceName(fileName)) return;
  // The file is looked at with no access rights, which reads nothing, and only a file on disk
  // is then opened for reading, through the handle: the very file looked at. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all.
  const system::FileHandle looked(::CreateFileA(fileName.c_str(), 0, kShare, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!looked.IsOpen() || ::GetFileType(looked.Get()) != FILE_TYPE_DISK) return;
  file = system::FileHandle(
      ::ReOpenFile(looked.Get(), GENERIC_READ, kShare, FILE_FLAG_SEQUENTIAL_SCAN));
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
