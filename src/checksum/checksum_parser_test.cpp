#include "checksum/checksum_parser.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(FromHexTextTest, ReadsBaseSixteenWithOrWithoutPrefix) {
  const struct {
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {"0x00003214", 0x3214},
      {"0X1a", 0x1A},
      {"3214", 0x3214},
      {"0", 0},
      {"0x", 0},
      {"0X", 0},
      {"x12", 0},
      {"X12", 0},
      {"00x12", 0},
      {"0xx12", 0},
      {"12x34", 0x12},
      {"FFFFFFFF", 0xFFFFFFFF},
      {"0x000000012345678", 0x12345678},
      {"00000000000000000000000000000001", 1},
      {"100000000", 0xFFFFFFFF},
      {"0x123456789", 0xFFFFFFFF},
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFF},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FromHexText(c.text), c.number) << c.text;
}

TEST(ParseChecksumDescriptionTest, ReadsEveryField) {
  const auto checksum =
      ParseChecksumDescription("crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES");
  ASSERT_TRUE(checksum);
  EXPECT_EQ(checksum->kind, ChecksumKind::crc32);
  EXPECT_EQ(checksum->address, 0x3214u);
  EXPECT_EQ(checksum->value, 0x12345678u);
  EXPECT_EQ(checksum->endian, Endian::little);
  EXPECT_TRUE(checksum->resolved);

  const auto other = ParseChecksumDescription("cb16 at 3214 value 12345678 endian BIG resolved NO");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->kind, ChecksumKind::cb16);
  EXPECT_EQ(other->address, 0x3214u);
  EXPECT_EQ(other->value, 0x12345678u);  // not cut to the kind's 16 bits
  EXPECT_EQ(other->endian, Endian::big);
  EXPECT_FALSE(other->resolved);
}

TEST(ParseChecksumDescriptionTest, AcceptsEveryKeywordAndAnyWhiteSpaceRun) {
  const char* const accepted[] = {
      "crc16legacy at 1 value 2 endian BIG resolved YES",
      "crc16ccitt at 1 value 2 endian BIG resolved YES",
      "cb32 at 1 value 2 endian BIG resolved YES",
      "crc32  at   1\tvalue\t\t2 \t endian\nLITTLE\rresolved\v\fYES",
      "crc32 at xX value 0xx endian LITTLE resolved NO",
  };
  for (const char* text : accepted) EXPECT_TRUE(ParseChecksumDescription(text)) << text;
}

TEST(ParseChecksumDescriptionTest, RefusesTextThatDoesNotFitAsAWhole) {
  const char* const refused[] = {
      "",
      " crc32 at 1 value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG resolved YES ",
      "crc32 at 1 value 2 endian BIG resolved YES\n",
      "crc32 at 1 value 2 endian BIG resolved YESS",
      "CRC32 at 1 value 2 endian BIG resolved YES",
      "crc32 At 1 value 2 endian BIG resolved YES",
      "crc32 at 1 Value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian big resolved YES",
      "crc32 at 1 value 2 endian BIG resolved yes",
      "crc16 at 1 value 2 endian BIG resolved YES",
      "crc32 value 2 at 1 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG",
      "crc32 at 1 value 2 endian BIG resolved YES extra",
      "crc32 at value 2 endian BIG resolved YES",
      "crc32 at 0x1g value 2 endian BIG resolved YES",
      "crc32at 1 value 2 endian BIG resolved YES",
      "crc32 at 1 value 2 endian BIG resolvedYES",
  };
  for (const char* text : refused) EXPECT_FALSE(ParseChecksumDescription(text)) << text;
}

// Builds a valid description of exactly `length` characters by widening one white-space run.
std::string DescriptionOfLength(std::size_t length, char fill) {
  const std::string head = "crc32 at 1 value 2 endian BIG";
  const std::string tail = "resolved YES";
  return head + std::string(length - head.size() - tail.size(), fill) + tail;
}

TEST(ParseChecksumDescriptionTest, LongDescriptionsParseUpToTheLimitAndNeverCrash) {
  EXPECT_TRUE(ParseChecksumDescription(DescriptionOfLength(kMaxDescriptionLength, ' ')));
  EXPECT_TRUE(ParseChecksumDescription(DescriptionOfLength(kMaxDescriptionLength, '\t')));
  EXPECT_FALSE(ParseChecksumDescription(DescriptionOfLength(kMaxDescriptionLength + 1, ' ')));
  EXPECT_FALSE(ParseChecksumDescription(DescriptionOfLength(120000, ' ')));

  // A number field that fills the whole limit saturates instead.
  const std::string head = "crc32 at 0x";
  const std::string tail = " value 0 endian BIG resolved NO";
  const std::string digits(kMaxDescriptionLength - head.size() - tail.size(), 'F');
  const auto wide = ParseChecksumDescription(head + digits + tail);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->address, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tarnwick
