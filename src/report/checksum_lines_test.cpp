/*
 * Checks the report's two checksum text pieces: AppendHexText's fixed eight-digit upper-case form,
 * and AppendChecksumLines' block, compared against the blocks built by test::ResolvedBlock and
 * test::UnresolvedBlock. Both helpers below start from text that is already there, so each case
 * also shows that the functions append rather than replace. Each resolved case pairs a byte's
 * address with that byte's value, both in the hex form.
 */
#include "report/checksum_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report_text.h"

namespace tarnwick {
namespace {

// What AppendHexText makes of `number` after text that is already there.
std::string HexTextOf(std::uint32_t number) {
  std::string text = "at ";
  AppendHexText(text, number);
  return text;
}

TEST(AppendHexTextTest, WritesEightUpperCaseDigits) {
  EXPECT_EQ(HexTextOf(0), "at 0x00000000");
  EXPECT_EQ(HexTextOf(255), "at 0x000000FF");
  // Six significant digits are padded with two leading zeros to make eight.
  EXPECT_EQ(HexTextOf(0xABCDEF), "at 0x00ABCDEF");
  EXPECT_EQ(HexTextOf(0x12345678), "at 0x12345678");
  EXPECT_EQ(HexTextOf(0xFFFFFFFF), "at 0xFFFFFFFF");
}

// The block of `checksum`, appended after text that is already there.
std::string BlockOf(const ChecksumInfo& checksum) {
  std::string text = "before\n";
  AppendChecksumLines(checksum, text);
  return text;
}

ChecksumInfo Resolved(ChecksumKind kind, std::uint32_t address, std::uint32_t value,
                      Endian endian) {
  ChecksumInfo checksum(kind);
  checksum.address = address;
  checksum.value = value;
  checksum.endian = endian;
  checksum.resolved = true;
  return checksum;
}

// A 16-bit kind lists only the low two bytes of the value: 0x12345678 as cb16 big-endian gives
// 0x56 then 0x78, while crc32 little-endian gives all four bytes, from 0x78 up to 0x12.
TEST(AppendChecksumLinesTest, ListsTheBytesInTheChecksumsByteOrder) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const struct {
    ChecksumInfo checksum;
    Pairs bytes;
  } cases[] = {
      {Resolved(ChecksumKind::crc32, 0x3214, 0x12345678, Endian::little),
       {{"0x00003214", "0x00000078"},
        {"0x00003215", "0x00000056"},
        {"0x00003216", "0x00000034"},
        {"0x00003217", "0x00000012"}}},
      {Resolved(ChecksumKind::cb32, 0x3214, 0x12345678, Endian::big),
       {{"0x00003214", "0x00000012"},
        {"0x00003215", "0x00000034"},
        {"0x00003216", "0x00000056"},
        {"0x00003217", "0x00000078"}}},
      {Resolved(ChecksumKind::cb16, 0x3214, 0x12345678, Endian::big),
       {{"0x00003214", "0x00000056"}, {"0x00003215", "0x00000078"}}},
      {Resolved(ChecksumKind::crc16legacy, 0x3214, 0x12345678, Endian::little),
       {{"0x00003214", "0x00000078"}, {"0x00003215", "0x00000056"}}},
      {Resolved(ChecksumKind::crc16ccitt, 0, 0xABCD, Endian::big),
       {{"0x00000000", "0x000000AB"}, {"0x00000001", "0x000000CD"}}},
      {Resolved(ChecksumKind::crc16ccitt, 0, 0xABCD, Endian::little),
       {{"0x00000000", "0x000000CD"}, {"0x00000001", "0x000000AB"}}},
      // Addresses wrap around after 0xFFFFFFFF.
      {Resolved(ChecksumKind::crc32, 0xFFFFFFFE, 0x01020304, Endian::big),
       {{"0xFFFFFFFE", "0x00000001"},
        {"0xFFFFFFFF", "0x00000002"},
        {"0x00000000", "0x00000003"},
        {"0x00000001", "0x00000004"}}},
  };
  for (const auto& c : cases) {
    // On failure the value is named in the same hex form, after the helper's "at " prefix.
    EXPECT_EQ(BlockOf(c.checksum), "before\n" + test::ResolvedBlock(c.bytes))
        << HexTextOf(c.checksum.value);
  }
}

// Unresolved, the whole 32-bit value shows even for the 16-bit cb16, and the address and byte
// order play no part.
TEST(AppendChecksumLinesTest, UnresolvedChecksumShowsTheWholeValueOnOneLine) {
  for (const ChecksumKind kind : {ChecksumKind::crc32, ChecksumKind::cb16}) {
    ChecksumInfo checksum = Resolved(kind, 0x3214, 0x12345678, Endian::big);
    checksum.resolved = false;
    EXPECT_EQ(BlockOf(checksum), "before\n" + test::UnresolvedBlock("0x12345678"));
  }
}

}  // namespace
}  // namespace tarnwick
