#include "system/same_file.h"

#include <windows.h>

#include <optional>

#include "system/file_handle.h"

namespace tarnwick::system {
namespace {

// What tells one file from every other: its volume and its index on that volume, whatever path
// or link leads to it; and whether it is a file on disk that is no directory.
struct FileIdentity {
  DWORD volumeSerialNumber;
  DWORD fileIndexHigh;
  DWORD fileIndexLow;
  bool isRegular;

  bool IsSameFile(const FileIdentity& other) const {
    return volumeSerialNumber == other.volumeSerialNumber && fileIndexHigh == other.fileIndexHigh &&
           fileIndexLow == other.fileIndexLow;
  }
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      ::GetFileInformationByHandle(file, &information) == 0) {
    return std::nullopt;
  }
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow,
                      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  // Opened for no access at all, which reads nothing and is allowed on files in use;
  // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
  const FileHandle file(::CreateFileA(name.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return std::nullopt;
  return IdentityOf(file.Get());
}

}  // namespace

bool IsSameRegularFile(const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> firstIdentity = IdentityOf(first);
  if (!firstIdentity || !firstIdentity->isRegular) return false;
  const std::optional<FileIdentity> secondIdentity = IdentityOf(second);
  return secondIdentity && firstIdentity->IsSameFile(*secondIdentity);
}

bool IsFileOf(OpenFile file, const std::string& path) {
  // Only a file on disk can be named again; the console, pipes and devices never are.
  const std::optional<FileIdentity> fileIdentity = IdentityOf(static_cast<HANDLE>(file));
  if (!fileIdentity) return false;
  const std::optional<FileIdentity> pathIdentity = IdentityOf(path);
  return pathIdentity && fileIdentity->IsSameFile(*pathIdentity);
}

}  // namespace tarnwick::system
