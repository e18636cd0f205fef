/*
 * Builds VersionInfo from a ModuleVersionSource. The constructor finds the module's path, reads
 * its block, checks the fixed part's signature and takes the first translation. QueryValue then
 * looks up the string at the path StringValuePath builds from that translation and cuts it at its
 * first NUL. The one-argument constructor uses ExecutableVersionSource.
 */
#include "version/version_info.h"

#include <cstddef>

#include "version/executable_version_source.h"
#include "version/version_block.h"

namespace tarnwick {
namespace {

// Signature word of a fixed part; a block without it is not version information.
constexpr std::uint32_t kFixedPartSignature = 0xFEEF04BD;

std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                               std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Bytes are combined least significant first; for example, BD 04 EF FE gives 0xFEEF04BD.
    value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

}  // namespace

VersionInfo::VersionInfo(const std::string& moduleFileName)
    : VersionInfo(moduleFileName, ExecutableVersionSource()) {}

VersionInfo::VersionInfo(const std::string& moduleFileName, const ModuleVersionSource& source) {
  const std::string path = source.ModulePath(moduleFileName);
  if (path.empty()) {
    return;
  }
  // The block stays in data even when a later step fails; only valid records success.
  data = source.ReadVersionBlock(path);
  if (data.empty()) {
    return;
  }
  const auto fixedPart = LookUpVersionValue(data, "\\");
  if (!fixedPart || fixedPart->size() < 4) {
    return;
  }
  // The signature is only compared at the end, so a wrongly signed block still sets language and
  // codePage but stays invalid.
  const std::uint32_t signature = ReadLittleEndian(*fixedPart, 0, 4);
  // Only the first translation counts; a block names further ones for other languages.
  const auto translation = LookUpVersionValue(data, "\\VarFileInfo\\Translation");
  if (!translation || translation->size() < 4) {
    return;
  }
  // For example, 09 04 B0 04 gives language 0x0409 and code page 0x04B0; any further pairs are
  // ignored.
  language = static_cast<std::uint16_t>(ReadLittleEndian(*translation, 0, 2));
  codePage = static_cast<std::uint16_t>(ReadLittleEndian(*translation, 2, 2));
  valid = signature == kFixedPartSignature;
}

std::string VersionInfo::QueryValue(const std::string& key) const {
  if (!valid || data.empty()) {
    return std::string();
  }
  const auto value = LookUpVersionValue(data, StringValuePath(language, codePage, key));
  if (!value || value->empty()) {
    return std::string();
  }
  const std::string text(value->begin(), value->end());
  // Without a NUL, find returns npos and the whole text is kept; for example, "1.5\0x\0" gives
  // "1.5" and "ab" stays "ab".
  return text.substr(0, text.find('\0'));
}

std::string StringValuePath(std::uint16_t language, std::uint16_t codePage,
                            const std::string& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The language fills the upper 16 bits; for example, 0x0409 and 0x04B0 give 0x040904B0.
  const std::uint32_t table = static_cast<std::uint32_t>(language) << 16 | codePage;
  std::string path = "\\StringFileInfo\\";
  // Eight nibbles are taken from the top down, so the name always has eight digits with leading
  // zeros kept.
  for (int shift = 28; shift >= 0; shift -= 4) {
    path += kDigits[(table >> shift) & 0xF];
  }
  return path + "\\" + key;
}

}  // namespace tarnwick
