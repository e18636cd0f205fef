#pragma once

#include <optional>
#include <string>

namespace tarnwick {

// Prints the start-up banner to standard output, flushing each line: the description, product
// version and build date on one line and the legal notice on the next when the program's version
// information is found under one of the names the program is built under (Tarnwick,
// Tarnwick_Debug, Tarnwick_Release, letter case aside); otherwise the single line
// "Tarnwick: Unknown version", also when memory runs out while the information is looked for.
// Never fails the program.
void PrintBanner();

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
// fallback line when the version information was not found.
void PrintBannerLines(const std::optional<VersionTexts>& texts);

}  // namespace tarnwick
