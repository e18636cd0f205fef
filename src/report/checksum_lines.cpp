#include "report/checksum_lines.h"

#include <array>
#include <string_view>

#include "report/value_column.h"

namespace tarnwick {
namespace {

constexpr std::string_view kLineEnd = "<br />\n";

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

std::string ToHexText(std::uint32_t number) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (std::size_t pos = text.size(); number != 0; number >>= 4)
    text[--pos] = kDigits[number & 0xF];
  return text;
}

void AppendChecksumLines(const ChecksumInfo& checksum, std::string& text) {
  if (!checksum.resolved) {
    AppendToValueColumn(text, "Byte Checksum ");
    text.append("<b>").append(ToHexText(checksum.value)).append("</b>").append(kLineEnd);
    return;
  }

  const std::array<std::uint8_t, 4> bytes = SplitIntoBytes(checksum);
  const int count = ChecksumByteCount(checksum.kind);
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic: an address past 0xFFFFFFFF wraps around to 0x00000000.
    const std::uint32_t address = checksum.address + static_cast<std::uint32_t>(i);
    if (i == 0) text.append("<b><u>For Production</u></b><br />");
    AppendToValueColumn(text, i == 0 ? "CRC Checksum" : "");
    text.append("Value at Address <b>")
        .append(ToHexText(address))
        .append("</b> is <b>")
        .append(ToHexText(bytes[static_cast<std::size_t>(i)]))
        .append("</b>")
        .append(kLineEnd);
  }
}

}  // namespace tarnwick
