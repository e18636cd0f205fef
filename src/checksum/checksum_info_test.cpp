/*
 * Checks that each keyword maps to its fixed number and byte width, and that lookups match only
 * exact, case-sensitive keywords.
 */
#include "checksum/checksum_info.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ChecksumKindTableTest, MapsEachKeywordToItsFixedNumberAndWidth) {
  const struct {
    const char* keyword;
    int number;
    int byteCount;
  } cases[] = {
      {"crc16legacy", 0, 2}, {"crc16ccitt", 1, 2}, {"crc32", 2, 4}, {"cb16", 3, 2}, {"cb32", 4, 4},
  };
  const auto& table = ChecksumKindTable();
  // Exactly five entries, so a keyword added to the table without a case here fails.
  EXPECT_EQ(table.size(), 5u);
  for (const auto& c : cases) {
    const auto found = table.find(c.keyword);
    ASSERT_NE(found, table.end()) << c.keyword;
    EXPECT_EQ(static_cast<int>(found->second), c.number) << c.keyword;
    EXPECT_EQ(ChecksumByteCount(found->second), c.byteCount) << c.keyword;
  }
}

TEST(ChecksumKindTableTest, FindsOnlyExactKeywords) {
  // Wrong case, a trailing blank, a shorter name and the empty string all miss.
  for (const char* text : {"CRC32", "Crc32", "crc32 ", "crc16", ""}) {
    EXPECT_EQ(ChecksumKindTable().count(text), 0u) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace tarnwick
