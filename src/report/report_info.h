#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checksum/checksum_info.h"

namespace tarnwick {

// Everything the report shows. Empty text, a size of 0 and an empty list mean "absent", and the
// report leaves the matching section out.
struct ReportInfo {
  std::string softwareLabel;
  std::string hexFileName;
  // Size on disk of the HEX file, in bytes; 64 bits so that images of 4 GiB and more show whole.
  std::uint64_t fileSize = 0;
  std::string partNumber;
  // In the order of the descriptions that produced them.
  std::vector<ChecksumInfo> checksums;
};

}  // namespace tarnwick
