/*
 * Gives each checksum kind its width in the image and holds the one keyword table.
 */
#include "checksum/checksum_info.h"

namespace tarnwick {

int ChecksumByteCount(ChecksumKind kind) {
  // Only the two 32-bit kinds take 4 bytes; every other value gets 2.
  return kind == ChecksumKind::crc32 || kind == ChecksumKind::cb32 ? 4 : 2;
}

const ChecksumKindMap& ChecksumKindTable() {
  static const ChecksumKindMap table = {
      {"crc16legacy", ChecksumKind::crc16legacy},
      {"crc16ccitt", ChecksumKind::crc16ccitt},
      {"crc32", ChecksumKind::crc32},
      {"cb16", ChecksumKind::cb16},
      {"cb32", ChecksumKind::cb32},
  };
  return table;
}

}  // namespace tarnwick
