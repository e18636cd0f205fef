#pragma once

#include <string>
#include <utility>

namespace tarnwick {

// A file known by its path. Holding the name never touches the file system.
class FileBase {
 public:
  explicit FileBase(std::string name) : fileName(std::move(name)) {}
  virtual ~FileBase() = default;

  // The path exactly as the caller gave it; an empty or unusable path is only found out on use.
  std::string fileName;
};

}  // namespace tarnwick
