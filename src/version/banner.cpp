#include "version/banner.h"

#include <iostream>
#include <new>

#include "version/build_date.h"

namespace tarnwick {

void PrintBanner() {
  std::optional<VersionTexts> texts;
  try {
    texts = FindVersionTexts();
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch)
    // The banner never stops the program: without memory to find the values, the fallback line.
  }
  PrintBannerLines(texts);
}

void PrintBannerLines(const std::optional<VersionTexts>& texts) {
  if (!texts) {
    std::cout << "Tarnwick: Unknown version" << std::endl;
    return;
  }
  std::cout << texts->description << " Version " << texts->productVersion << " from " << kBuildDate
            << std::endl;
  std::cout << texts->legalNotice << std::endl;
}

}  // namespace tarnwick
