#include "version/version_block.h"

#include <gtest/gtest.h>

#include "version/fake_version_source.h"

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Written out by hand, so the layout is pinned independently of any code that writes blocks.
const Bytes kTwoRecords = {
    0x02, 0x00, 0x03, 0x00, '\\', 'A', 0x01, 0x02, 0x03,  // "\A" -> 01 02 03
    0x01, 0x00, 0x00, 0x00, 'B',                          // "B" -> nothing
};

TEST(LookUpVersionValueTest, FindsEachRecordByItsWholePath) {
  EXPECT_EQ(LookUpVersionValue(kTwoRecords, "\\A"), Bytes({0x01, 0x02, 0x03}));
  EXPECT_EQ(LookUpVersionValue(kTwoRecords, "B"), Bytes());
}

TEST(LookUpVersionValueTest, FindsNoPathThatOnlyResemblesAKey) {
  for (const char* path : {"\\", "\\AB", "\\a", "A", "b", "C", ""}) {
    EXPECT_EQ(LookUpVersionValue(kTwoRecords, path), std::nullopt) << '"' << path << '"';
  }
  EXPECT_EQ(LookUpVersionValue(Bytes(), "\\A"), std::nullopt);
}

TEST(LookUpVersionValueTest, ReadsLengthsBeyondOneByte) {
  const std::string key(300, 'k');
  const Bytes value(260, 0x5A);
  Bytes block;
  AppendRecord(block, key, value);
  AppendRecord(block, "next", {0x01});
  EXPECT_EQ(LookUpVersionValue(block, key), value);
  EXPECT_EQ(LookUpVersionValue(block, "next"), Bytes({0x01}));
}

TEST(LookUpVersionValueTest, CutBlockNeverYieldsTheCutRecord) {
  // Every shorter copy of the block: the first record is found exactly when it is whole, the
  // second never, and nothing is read beyond the end.
  const std::size_t firstRecordEnd = 9;
  for (std::size_t size = 0; size < kTwoRecords.size(); ++size) {
    const Bytes cut(kTwoRecords.begin(), kTwoRecords.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(LookUpVersionValue(cut, "\\A").has_value(), size >= firstRecordEnd) << size;
    EXPECT_EQ(LookUpVersionValue(cut, "B"), std::nullopt) << size;
  }
}

}  // namespace
}  // namespace tarnwick
