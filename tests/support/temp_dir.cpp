#include "temp_dir.h"

#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarnwick::test {

TempDir::TempDir() {
#ifdef _WIN32
  // Windows has no mkdtemp: names made of the process's number and a count are tried until one
  // is free.
  const std::string stem = (std::filesystem::temp_directory_path() / "tarnwick-test-").string() +
                           std::to_string(::_getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::filesystem::create_directory(stem + std::to_string(attempt))) {
      root = stem + std::to_string(attempt);
      return;
    }
  }
  throw std::runtime_error("no free temporary directory");
#else
  char pattern[] = "/tmp/tarnwick-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  std::string path = *this / name;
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

}  // namespace tarnwick::test
