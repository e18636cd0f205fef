#include "checksum/checksum_info.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarnwick {
namespace {

TEST(ChecksumKindTableTest, MapsEachKeywordToItsFixedNumber) {
  const struct {
    const char* keyword;
    int number;
  } cases[] = {{"crc16legacy", 0}, {"crc16ccitt", 1}, {"crc32", 2}, {"cb16", 3}, {"cb32", 4}};
  const auto& table = ChecksumKindTable();
  EXPECT_EQ(table.size(), 5u);
  for (const auto& c : cases) {
    const auto found = table.find(c.keyword);
    ASSERT_NE(found, table.end()) << c.keyword;
    EXPECT_EQ(static_cast<int>(found->second), c.number) << c.keyword;
  }
}

TEST(ChecksumKindTableTest, FindsOnlyExactKeywords) {
  for (const char* text : {"CRC32", "Crc32", "crc32 ", "crc16", ""}) {
    EXPECT_EQ(ChecksumKindTable().count(text), 0u) << '"' << text << '"';
  }
}

// A word is looked up where it stands in the description, not as a copy of its own.
TEST(ChecksumKindTableTest, FindsAKeywordThatIsPartOfALongerText) {
  const std::string_view text = "crc32 at 1";
  const auto found = ChecksumKindTable().find(text.substr(0, 5));
  ASSERT_NE(found, ChecksumKindTable().end());
  EXPECT_EQ(found->second, ChecksumKind::crc32);
  EXPECT_EQ(ChecksumKindTable().count(text.substr(0, 4)), 0u);
  EXPECT_EQ(ChecksumKindTable().count(text.substr(0, 6)), 0u);
}

TEST(ChecksumKindTableTest, EveryCallReturnsTheSameTable) {
  EXPECT_EQ(&ChecksumKindTable(), &ChecksumKindTable());
}

TEST(ChecksumByteCountTest, OnlyCrc32AndCb32AreFourBytesWide) {
  EXPECT_EQ(ChecksumByteCount(ChecksumKind::crc32), 4);
  EXPECT_EQ(ChecksumByteCount(ChecksumKind::cb32), 4);
  EXPECT_EQ(ChecksumByteCount(ChecksumKind::crc16legacy), 2);
  EXPECT_EQ(ChecksumByteCount(ChecksumKind::crc16ccitt), 2);
  EXPECT_EQ(ChecksumByteCount(ChecksumKind::cb16), 2);
}

TEST(ChecksumInfoTest, NewRecordHoldsOnlyItsKind) {
  const ChecksumInfo checksum(ChecksumKind::cb16);
  EXPECT_EQ(checksum.kind, ChecksumKind::cb16);
  EXPECT_EQ(checksum.address, 0u);
  EXPECT_EQ(checksum.value, 0u);
  EXPECT_EQ(checksum.endian, Endian::little);
  EXPECT_FALSE(checksum.resolved);
}

}  // namespace
}  // namespace tarnwick
