#pragma once

#include <string>
#include <utility>

#include "textfile/file_base.h"

namespace tarnwick {

// A file that holds text. It adds no state; readers of text files build on it.
class FileText : public FileBase {
 public:
  explicit FileText(std::string name) : FileBase(std::move(name)) {}
  ~FileText() override = default;
};

}  // namespace tarnwick
