#include "report/checksum_lines.h"

#include <array>
#include <utility>

#include "report/value_column.h"

namespace tarnwick {
namespace {

// The labels are the same in every block: built once, not once per line.
const std::string& FirstByteLabel() {
  static const std::string label =
      "<b><u>For Production</u></b><br />" + PadToValueColumn("CRC Checksum");
  return label;
}
const std::string& NextByteLabel() {
  static const std::string label = PadToValueColumn("");
  return label;
}
const std::string& UnresolvedLabel() {
  static const std::string label = PadToValueColumn("Byte Checksum ");
  return label;
}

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

void BuildChecksumLines(const ChecksumInfo& checksum, std::deque<std::string>& lines) {
  lines.clear();
  if (!checksum.resolved) {
    lines.push_back(UnresolvedLabel() + "<b>" + ToHexText(checksum.value) + "</b>");
    return;
  }

  const std::array<std::uint8_t, 4> bytes = SplitIntoBytes(checksum);
  const int count = ChecksumByteCount(checksum.kind);
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic: an address past 0xFFFFFFFF wraps around to 0x00000000.
    const std::uint32_t address = checksum.address + static_cast<std::uint32_t>(i);
    const std::string& label = i == 0 ? FirstByteLabel() : NextByteLabel();
    // One allocation per line, sized up front.
    std::string line;
    line.reserve(label.size() + 64);
    line.append(label)
        .append("Value at Address <b>")
        .append(ToHexText(address))
        .append("</b> is <b>")
        .append(ToHexText(bytes[static_cast<std::size_t>(i)]))
        .append("</b>");
    lines.push_back(std::move(line));
  }
}

}  // namespace tarnwick
