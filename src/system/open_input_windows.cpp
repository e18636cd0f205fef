#include "system/open_input.h"

#include <windows.h>

#include <utility>

#include "system/device_name.h"

namespace tarnwick::system {
namespace {

// Others may go on reading, writing and even deleting the file meanwhile, as on other systems.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Which errors of an open say nothing about the file: the run cannot go on as if the file were
// missing.
InputFailure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES:
      return InputFailure::noDescriptor;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return InputFailure::noMemory;
    default:
      return InputFailure::none;
  }
}

// `handle` as an input: kept when it is open and of `type`, else the failure of its open.
Input Kept(HANDLE handle, DWORD type) {
  FileHandle file(handle);
  if (!file.IsOpen()) return {FileHandle(), FailureOf(::GetLastError())};
  if (::GetFileType(file.Get()) != type) return {};
  return {std::move(file)};
}

HANDLE OpenExisting(const std::string& path, DWORD access) {
  return ::CreateFileA(path.c_str(), access, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

Input OpenInput(const std::string& path, InputUse use) {
  // Pipes end, and are named as pipes: connecting to one is the start of reading it.
  if (use == InputUse::text && IsPipeName(path)) {
    return Kept(OpenExisting(path, GENERIC_READ), FILE_TYPE_PIPE);
  }
  if (IsDeviceName(path)) return {};
  // Asking only for the attributes reads nothing and is allowed where reading is not. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened; a pipe whose server is busy fails
  // at once instead of waiting. The type is taken from the opened file itself: a name on disk
  // can still lead elsewhere (a link to a device).
  if (use == InputUse::size) return Kept(OpenExisting(path, FILE_READ_ATTRIBUTES), FILE_TYPE_DISK);
  // Looked at with no access rights, which reads nothing; only a file on disk is then opened for
  // reading.
  const Input looked = Kept(OpenExisting(path, 0), FILE_TYPE_DISK);
  if (!looked.file.IsOpen()) return {FileHandle(), looked.failure};
  return Kept(::ReOpenFile(looked.file.Get(), GENERIC_READ, kShare, FILE_FLAG_SEQUENTIAL_SCAN),
              FILE_TYPE_DISK);
}

}  // namespace tarnwick::system
