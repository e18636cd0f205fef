#include "report/checksum_lines.h"

namespace tarnwick {
namespace {

std::string NonBreakingSpaces(int count) {
  std::string spaces;
  for (int i = 0; i < count; ++i) spaces += "&nbsp;";
  return spaces;
}

// The bytes of the checksum as they stand in the image, lowest address first.
std::deque<std::uint8_t> SplitIntoBytes(const ChecksumInfo& checksum) {
  std::deque<std::uint8_t> bytes;
  std::uint32_t remaining = checksum.value;
  for (int i = 0; i < ChecksumByteCount(checksum.kind); ++i) {
    const auto lowByte = static_cast<std::uint8_t>(remaining & 0xFF);
    if (checksum.endian == 1) {
      bytes.push_front(lowByte);
    } else {
      bytes.push_back(lowByte);
    }
    remaining >>= 8;
  }
  return bytes;
}

}  // namespace

std::string ToHexText(std::uint32_t number) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (std::size_t pos = text.size(); number != 0; number >>= 4) text[--pos] = kDigits[number & 0xF];
  return text;
}

void BuildChecksumLines(const ChecksumInfo& checksum, std::deque<std::string>& lines) {
  lines.clear();
  if (!checksum.resolved) {
    lines.push_back("Byte Checksum " + NonBreakingSpaces(10) + "<b>" + ToHexText(checksum.value) +
                    "</b>");
    return;
  }

  const std::deque<std::uint8_t> bytes = SplitIntoBytes(checksum);
  for (std::uint32_t i = 0; i < bytes.size(); ++i) {
    // Unsigned arithmetic: an address past 0xFFFFFFFF wraps around to 0x00000000.
    const std::uint32_t address = checksum.address + i;
    const std::string label = i == 0 ? "<b><u>For Production</u></b><br />CRC Checksum" +
                                           NonBreakingSpaces(12)
                                     : NonBreakingSpaces(24);
    lines.push_back(label + "Value at Address <b>" + ToHexText(address) + "</b> is <b>" +
                    ToHexText(bytes[i]) + "</b>");
  }
}

}  // namespace tarnwick
