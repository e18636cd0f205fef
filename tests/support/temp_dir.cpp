/*
 * Gives each test a fresh directory and removes it with its contents when the TempDir goes away.
 * Write, ReadFile and Entries help a test put files into such a directory and look at what is left
 * there.
 */
#include "temp_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tarnwick::test {

TempDir::TempDir() {
  const std::string stem = (std::filesystem::temp_directory_path() / "tarnwick-test-").string();
#ifdef _WIN32
  // Windows has no mkdtemp: names made of the process's number and a count are tried until one
  // is free.
  const std::string numbered = stem + std::to_string(::_getpid()) + "-";
  // create_directory returns false when the name already exists, so the next count is tried; at
  // most 100 names are tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::filesystem::create_directory(numbered + std::to_string(attempt))) {
      root = numbered + std::to_string(attempt);
      return;
    }
  }
  throw std::runtime_error("no free temporary directory");
#else
  // mkdtemp replaces the six X's in the buffer in place and creates the directory, so root takes
  // the name it made.
  std::string pattern = stem + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
#endif
}

TempDir::~TempDir() {
  // Errors are collected here and dropped, so the destructor never throws.
  std::error_code ignored;
#ifndef _WIN32
  // A test may leave read-only folders behind, whose files only root could remove.
  for (auto item = std::filesystem::recursive_directory_iterator(root, ignored);
       item != std::filesystem::recursive_directory_iterator(); item.increment(ignored)) {
    // A symlink to a directory outside root is skipped, so chmod does not follow it to the target.
    if (item->is_directory(ignored) && !item->is_symlink(ignored)) {
      ::chmod(item->path().c_str(), 0700);
    }
  }
#endif
  std::filesystem::remove_all(root, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  std::string path = *this / name;
  // A file that cannot be opened is silently not written, and its path is still returned; binary
  // mode writes the content exactly.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted, because directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarnwick::test
