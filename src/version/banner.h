#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tarnwick {

// Prints the start-up banner to `console`, flushing each line: the description, product version
// and build date on one line and the legal notice on the next when the program's version
// information is found under one of the names the program is built under (kBuildNames in
// version/build_names.h, letter case aside); otherwise the single line "Tarnwick: Unknown
// version", also when memory runs out while the information is looked for. Never fails the
// program.
void PrintBanner(std::ostream& console);

// The values of the version information that the banner shows.
struct VersionTexts {
  std::string description;
  std::string productVersion;
  std::string legalNotice;
};

// The version information of the running program, when it runs under one of the names the
// program is built under. Each platform has its own way of finding it: banner_linux.cpp,
// banner_windows.cpp.
std::optional<VersionTexts> FindVersionTexts();

// Prints the banner's lines for `texts` (the build date after the product version), or the
// fallback line when the version information was not found, to `console`.
void PrintBannerLines(const std::optional<VersionTexts>& texts, std::ostream& console);

}  // namespace tarnwick
