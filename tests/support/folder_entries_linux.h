#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarnwick::test {

// One entry of a test's folder, as planted before a run and as read back after it.
struct FolderEntry {
  enum class Kind { kFile, kSymbolicLink, kHardLink, kFolder };

  // The path inside the folder ("sub/report.html").
  std::string name;
  Kind kind;
  // A file's content; a symbolic link's target, where one that starts with "/" starts at the
  // folder ("/real.html" is the folder's real.html, wherever the folder is); the entry a hard link
  // is a second name of. A hard link reads back as a file.
  std::string text;
  // The permission bits of a file or folder.
  unsigned mode;

  bool operator==(const FolderEntry& other) const;
};

FolderEntry File(const std::string& name, const std::string& content, unsigned mode = 0644);
FolderEntry SymbolicLink(const std::string& name, const std::string& target);
FolderEntry HardLink(const std::string& name, const std::string& file);
FolderEntry Folder(const std::string& name, unsigned mode = 0755);

// Makes `entries` in `dir`, in their order (a folder before what it holds); the folders get their
// permission bits last, so that a read-only folder can hold files.
void PlantFolder(const TempDir& dir, const std::vector<FolderEntry>& entries);

// Everything in `dir`, sorted by name, subfolders included. A file its owner may not read (mode
// 0222) is read all the same, by lending the owner the right for the moment.
std::vector<FolderEntry> ReadFolder(const TempDir& dir);

// Shows an entry in a test's failure message.
std::ostream& operator<<(std::ostream& stream, const FolderEntry& entry);

}  // namespace tarnwick::test
