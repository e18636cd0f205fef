#include "version/banner.h"

#include <new>
#include <ostream>

#include "version/build_date.h"

namespace tarnwick {

void PrintBanner(std::ostream& console) {
  std::optional<VersionTexts> texts;
  try {
    texts = FindVersionTexts();
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch)
    // The banner never stops the program: without memory to find the values, the fallback line.
  }
  PrintBannerLines(texts, console);
}

void PrintBannerLines(const std::optional<VersionTexts>& texts, std::ostream& console) {
  if (!texts) {
    console << "Tarnwick: Unknown version" << std::endl;
    return;
  }
  console << texts->description << " Version " << texts->productVersion << " from " << kBuildDate
          << std::endl;
  console << texts->legalNotice << std::endl;
}

}  // namespace tarnwick
