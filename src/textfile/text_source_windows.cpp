#include "textfile/text_source.h"

#include <windows.h>

#include <algorithm>

namespace tarnwick {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle is kept as the integer it was made from
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

TextSource::TextSource(const std::string& fileName) : handle(kNotOpen) {
  // Others may go on reading, writing and even deleting the file meanwhile, as on other systems.
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all.
  const HANDLE file = ::CreateFileA(
      fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // Files on disk and pipes end; devices (NUL, CON, a serial port) need not, and hold no text.
  const DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    ::CloseHandle(file);
    return;
  }
  handle = reinterpret_cast<std::intptr_t>(file);
}

TextSource::~TextSource() {
  if (IsOpen()) ::CloseHandle(AsHandle(handle));
}

bool TextSource::IsOpen() const { return handle != kNotOpen; }

std::size_t TextSource::Read(char* buffer, std::size_t size) {
  // The bytes come as they stand: the reader turns CR LF endings into line ends itself. A pipe
  // whose writer has gone reports ERROR_BROKEN_PIPE, its end.
  DWORD count = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  if (::ReadFile(AsHandle(handle), buffer, wanted, &count, nullptr) == FALSE) return 0;
  return count;
}

}  // namespace tarnwick
