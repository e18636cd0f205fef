/*
 * Reads the running executable's version resource on Windows. A VersionInfo loads the whole block
 * only when the module found under the given file name is the process's main module. It keeps the
 * block as valid only when the fixed part's signature matches and a translation entry is present.
 * QueryValue then reads strings from the table named by that translation's language and code page.
 * FindVersionTexts tries each build name with ".exe" in turn and returns the first valid one's
 * three values.
 */
#include "version/banner_windows.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "system/running_program.h"
#include "version/banner.h"
#include "version/build_names.h"

namespace tarnwick {
namespace {

// The signature word at the start of a version block's fixed part.
constexpr DWORD kFixedPartSignature = 0xFEEF04BD;

}  // namespace

VersionInfo::VersionInfo(const char* moduleFileName) {
  // Only a module of that file name is found: the look-up is the check of the executable's name.
  const HMODULE module = ::GetModuleHandleA(moduleFileName);
  // A DLL of that name loaded into the process is turned away; only the main executable's version
  // is read.
  if (module == nullptr || module != ::GetModuleHandleA(nullptr)) return;
  const std::string path = system::RunningProgramPath();
  if (path.empty()) return;
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &unused);
  if (size == 0) return;
  // The buffer is sized by the previous call. It is emptied if loading fails, so that QueryValue
  // then returns empty text.
  data.assign(size, '\0');
  if (::GetFileVersionInfoA(path.c_str(), 0, size, data.data()) == 0) {
    data.clear();
    return;
  }

  void* fixedPart = nullptr;
  UINT fixedLength = 0;
  char root[] = "\\";
  // At least one DWORD must be there before the signature is copied out of the fixed part.
  if (::VerQueryValueA(data.data(), root, &fixedPart, &fixedLength) == 0 ||
      fixedLength < sizeof(DWORD)) {
    return;
  }
  DWORD signature = 0;
  std::memcpy(&signature, fixedPart, sizeof signature);

  void* translation = nullptr;
  UINT translationLength = 0;
  char translationPath[] = "\\VarFileInfo\\Translation";
  // The first translation entry must hold two 16-bit words: the language, then the code page.
  if (::VerQueryValueA(data.data(), translationPath, &translation, &translationLength) == 0 ||
      translationLength < 2 * sizeof(std::uint16_t)) {
    return;
  }
  std::memcpy(&language, translation, sizeof language);
  std::memcpy(&codePage, static_cast<const char*>(translation) + sizeof language, sizeof codePage);
  valid = signature == kFixedPartSignature;
}

std::string VersionInfo::QueryValue(std::string_view key) {
  if (!valid || data.empty()) return std::string();
  std::string path = StringValuePath(language, codePage, key);
  void* text = nullptr;
  UINT length = 0;
  if (::VerQueryValueA(data.data(), path.data(), &text, &length) == 0 || length == 0) {
    return std::string();
  }
  // Up to the first NUL, and never past the end of the block.
  const auto* begin = static_cast<const char*>(text);
  // These are the bytes from the value to the end of the loaded block, which bound strnlen when
  // the value has no NUL.
  const auto available = static_cast<std::size_t>(data.data() + data.size() - begin);
  return std::string(begin, ::strnlen(begin, available));
}

std::string StringValuePath(std::uint16_t language, std::uint16_t codePage, std::string_view key) {
  // The string table is named by language and code page, four lower-case hex digits each.
  char table[9];
  // For example, language 0x1a2b and code page 0x0003 give "1a2b0003", so `table` holds eight
  // digits and a NUL, and the path becomes "\StringFileInfo\1a2b0003\" followed by the key.
  std::snprintf(table, sizeof table, "%04x%04x", static_cast<unsigned>(language),
                static_cast<unsigned>(codePage));
  std::string path = "\\StringFileInfo\\";
  path.append(table).append("\\").append(key);
  return path;
}

std::optional<VersionTexts> FindVersionTexts() {
  for (const std::string_view buildName : kBuildNames) {
    VersionInfo info((std::string(buildName) + ".exe").c_str());
    if (info.IsValid()) {
      // A value that is missing comes back empty, and its place in the banner stays empty.
      std::string productVersion = info.QueryValue("ProductVersion");
      std::string description = info.QueryValue("FileDescription");
      std::string legalNotice = info.QueryValue("LegalCopyright");
      return VersionTexts{std::move(description), std::move(productVersion),
                          std::move(legalNotice)};
    }
  }
  return std::nullopt;
}

}  // namespace tarnwick
