#pragma once

// Test support: version blocks made to order and a ModuleVersionSource that serves them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "version/module_version_source.h"

namespace tarnwick {

inline std::vector<std::uint8_t> LittleEndianBytes(std::uint32_t value, int width) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return bytes;
}

inline void AppendRecord(std::vector<std::uint8_t>& block, const std::string& key,
                         const std::vector<std::uint8_t>& value) {
  for (const auto& part : {LittleEndianBytes(static_cast<std::uint32_t>(key.size()), 2),
                           LittleEndianBytes(static_cast<std::uint32_t>(value.size()), 2),
                           std::vector<std::uint8_t>(key.begin(), key.end()), value}) {
    block.insert(block.end(), part.begin(), part.end());
  }
}

// The pieces of a block; each one left empty is missing from it. The defaults make a block
// like the program's own, but with texts of their own.
struct BlockParts {
  std::optional<std::vector<std::uint8_t>> fixedPart = LittleEndianBytes(0xFEEF04BD, 4);
  std::optional<std::vector<std::uint8_t>> translation =
      std::vector<std::uint8_t>{0x09, 0x04, 0xB0, 0x04};
  // The table the strings are stored under.
  std::string table = "040904b0";
  // Each text is stored with a NUL at its end.
  std::map<std::string, std::string> strings = {
      {"FileDescription", "Fake"},
      {"ProductVersion", "9.8.7.6"},
      {"LegalCopyright", "(C) Fakers"},
  };
};

inline std::vector<std::uint8_t> MakeBlock(const BlockParts& parts) {
  std::vector<std::uint8_t> block;
  if (parts.fixedPart) {
    AppendRecord(block, "\\", *parts.fixedPart);
  }
  if (parts.translation) {
    AppendRecord(block, "\\VarFileInfo\\Translation", *parts.translation);
  }
  for (const auto& [key, text] : parts.strings) {
    std::vector<std::uint8_t> value(text.begin(), text.end());
    value.push_back(0);
    AppendRecord(block, "\\StringFileInfo\\" + parts.table + "\\" + key, value);
  }
  return block;
}

// Serves modules by their exact name, each at the path "/fake/<name>", and records the names
// asked for.
class FakeVersionSource : public ModuleVersionSource {
 public:
  // Makes `moduleFileName` a loaded module whose file holds `block` (empty: no block).
  void AddModule(const std::string& moduleFileName, const std::vector<std::uint8_t>& block) {
    blocks_["/fake/" + moduleFileName] = block;
  }

  std::string ModulePath(const std::string& moduleFileName) const override {
    askedNames.push_back(moduleFileName);
    const std::string path = "/fake/" + moduleFileName;
    return blocks_.count(path) != 0 ? path : std::string();
  }

  std::vector<std::uint8_t> ReadVersionBlock(const std::string& path) const override {
    const auto found = blocks_.find(path);
    return found != blocks_.end() ? found->second : std::vector<std::uint8_t>();
  }

  mutable std::vector<std::string> askedNames;

 private:
  std::map<std::string, std::vector<std::uint8_t>> blocks_;
};

}  // namespace tarnwick
