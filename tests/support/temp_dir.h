#pragma once

#include <string>
#include <vector>

namespace tarnwick::test {

// A fresh directory in the system's folder for temporary files (TMPDIR, else /tmp; on Windows the
// user's temporary directory) for one test's files, removed with everything in it when the object
// goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return root; }
  // Path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return root + "/" + name; }
  // Writes exactly `content` to `name` inside the directory, replacing it, and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string root;
};

// The whole contents of a file, or "<missing>" when it cannot be read.
std::string ReadFile(const std::string& path);

// The names in `directory`, sorted; none when it cannot be read.
std::vector<std::string> Entries(const std::string& directory);

}  // namespace tarnwick::test
