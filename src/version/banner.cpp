#include "version/banner.h"

#include <iostream>

#include "version/build_date.h"

namespace tarnwick {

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
