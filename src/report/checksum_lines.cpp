#include "report/checksum_lines.h"

#include <array>
#include <string_view>

#include "report/value_column.h"

namespace tarnwick {
namespace {

// What follows every value of a block: the end of its bold text and of its line.
constexpr std::string_view kValueAndLineEnd = "</b><br />\n";

// The bytes of the checksum as they stand in the image, lowest address first; the first
// ChecksumByteCount of them count.
std::array<std::uint8_t, 4> SplitIntoBytes(const ChecksumInfo& checksum) {
  const int count = ChecksumByteCount(checksum.kind);
  std::array<std::uint8_t, 4> bytes{};
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<std::uint8_t>(checksum.value >> (8 * i) & 0xFF);
    bytes[static_cast<std::size_t>(checksum.endian == Endian::big ? count - 1 - i : i)] = byte;
  }
  return bytes;
}

}  // namespace

void AppendHexText(std::string& text, std::uint32_t number) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text.append("0x00000000");
  // The digits are written over the zeros, lowest first.
  for (char* digit = text.data() + text.size(); number != 0; number >>= 4) {
    *--digit = kDigits[number & 0xF];
  }
}

void AppendChecksumLines(const ChecksumInfo& checksum, std::string& text) {
  if (!checksum.resolved) {
    AppendToValueColumn(text, "Byte Checksum ");
    text.append("<b>");
    AppendHexText(text, checksum.value);
    text.append(kValueAndLineEnd);
    return;
  }

  const std::array<std::uint8_t, 4> bytes = SplitIntoBytes(checksum);
  const int count = ChecksumByteCount(checksum.kind);
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic: an address past 0xFFFFFFFF wraps around to 0x00000000.
    const std::uint32_t address = checksum.address + static_cast<std::uint32_t>(i);
    if (i == 0) text.append("<b><u>For Production</u></b><br />");
    AppendToValueColumn(text, i == 0 ? "CRC Checksum" : "");
    text.append("Value at Address <b>");
    AppendHexText(text, address);
    text.append("</b> is <b>");
    AppendHexText(text, bytes[static_cast<std::size_t>(i)]);
    text.append(kValueAndLineEnd);
  }
}

}  // namespace tarnwick
