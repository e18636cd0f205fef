/*
 * Builds a test's folder from a list of FolderEntry values and reads one back into the same form,
 * so a test can compare the two lists with operator== and print them with operator<<. PlantFolder
 * makes each entry in list order and sets folder permission bits only at the end. ReadFolder walks
 * the folder recursively without following links and sorts the result by name. A symbolic link's
 * absolute target is written "/name", relative to the folder, in both directions.
 */
#include "folder_entries_linux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <stdexcept>
#include <system_error>

namespace tarnwick::test {

// Permission bits are compared for every kind but a symbolic link.
bool FolderEntry::operator==(const FolderEntry& other) const {
  return name == other.name && kind == other.kind && text == other.text &&
         (kind == Kind::kSymbolicLink || mode == other.mode);
}

FolderEntry File(const std::string& name, const std::string& content, unsigned mode) {
  return {name, FolderEntry::Kind::kFile, content, mode};
}

FolderEntry SymbolicLink(const std::string& name, const std::string& target) {
  return {name, FolderEntry::Kind::kSymbolicLink, target, 0};
}

FolderEntry HardLink(const std::string& name, const std::string& file) {
  return {name, FolderEntry::Kind::kHardLink, file, 0};
}

FolderEntry Folder(const std::string& name, unsigned mode) {
  return {name, FolderEntry::Kind::kFolder, "", mode};
}

void PlantFolder(const TempDir& dir, const std::vector<FolderEntry>& entries) {
  // Once a step fails, the short-circuit skips the later system calls, though dir.Write still
  // runs; the throw comes only at the end.
  bool made = true;
  for (const FolderEntry& entry : entries) {
    const std::string path = dir / entry.name;
    switch (entry.kind) {
      case FolderEntry::Kind::kFile:
        dir.Write(entry.name, entry.text);
        made = made && ::chmod(path.c_str(), entry.mode) == 0;
        break;
      case FolderEntry::Kind::kSymbolicLink: {
        // A target starting with "/" is rooted at the folder: "/real.html" becomes dir.path() +
        // "/real.html".
        const std::string target =
            entry.text.rfind('/', 0) == 0 ? dir.path() + entry.text : entry.text;
        made = made && ::symlink(target.c_str(), path.c_str()) == 0;
        break;
      }
      case FolderEntry::Kind::kHardLink:
        // The file this links to must already exist, so it has to come earlier in the list.
        made = made && ::link((dir / entry.text).c_str(), path.c_str()) == 0;
        break;
      case FolderEntry::Kind::kFolder:
        made = made && ::mkdir(path.c_str(), 0755) == 0;
        break;
    }
  }
  // This runs after every entry exists, so a 0555 folder can already hold its files. Reverse order
  // sets a nested folder's bits before its parent's.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (entry->kind != FolderEntry::Kind::kFolder) continue;
    made = made && ::chmod((dir / entry->name).c_str(), entry->mode) == 0;
  }
  if (!made) throw std::runtime_error("the test's folder could not be planted");
}

namespace {

// The content of the file at `path`, read even where its owner may not read it.
std::string ReadAnyFile(const std::string& path, unsigned mode) {
  // The read bit 0400 is lent and then taken back; if it cannot be lent, the content reads as
  // "<unreadable>".
  if (::access(path.c_str(), R_OK) == 0) return ReadFile(path);
  if (::chmod(path.c_str(), mode | 0400) != 0) return "<unreadable>";
  std::string content = ReadFile(path);
  ::chmod(path.c_str(), mode);
  return content;
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const TempDir& dir) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  // With the error_code overload, a failure ends the walk instead of throwing.
  for (auto item = std::filesystem::recursive_directory_iterator(dir.path(), error);
       item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
    const std::string path = item->path().string();
    // The folder's path and its slash are dropped: "/tmp/x/sub/inner" in "/tmp/x" gives
    // "sub/inner".
    const std::string name = path.substr(dir.path().size() + 1);
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    // The mask keeps the set-id and sticky bits, so 01777 compares as written.
    const unsigned mode = status.st_mode & 07777;
    if (S_ISLNK(status.st_mode)) {
      std::string target = std::filesystem::read_symlink(path, error).string();
      // A target inside the folder turns back into the "/real.html" form that PlantFolder takes.
      if (target.rfind(dir.path() + "/", 0) == 0) target.erase(0, dir.path().size());
      entries.push_back(SymbolicLink(name, target));
    } else if (S_ISDIR(status.st_mode)) {
      entries.push_back(Folder(name, mode));
    } else {
      entries.push_back(File(name, ReadAnyFile(path, mode), mode));
    }
  }
  // Sorting makes the list independent of the order the directory yields.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::ostream& operator<<(std::ostream& stream, const FolderEntry& entry) {
  stream << entry.name;
  switch (entry.kind) {
    case FolderEntry::Kind::kFile:
      // The mode is shown in octal and the stream is switched back to decimal. Content longer than
      // 80 bytes is cut and marked "...".
      return stream << " (file " << std::oct << entry.mode << std::dec << ", " << entry.text.size()
                    << " bytes) "
                    << std::quoted(entry.text.size() > 80 ? entry.text.substr(0, 80) + "..."
                                                          : entry.text);
    case FolderEntry::Kind::kSymbolicLink:
      return stream << " -> " << entry.text;
    case FolderEntry::Kind::kHardLink:
      return stream << " (second name of " << entry.text << ")";
    case FolderEntry::Kind::kFolder:
      return stream << " (folder " << std::oct << entry.mode << std::dec << ")";
  }
  return stream;
}

}  // namespace tarnwick::test
