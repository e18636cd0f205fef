/*
 * Checks that AppendToValueColumn pads each label with "&nbsp;" entities up to 24 positions,
 * appending after text already there.
 */
#include "report/value_column.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

std::string Spaces(std::size_t count) {
  std::string spaces;
  for (std::size_t i = 0; i < count; ++i) spaces += "&nbsp;";
  return spaces;
}

// "Size of File on Disk" has 20 characters and gets 4; a label of 24 or more gets none, and one
// longer than the column is not cut.
TEST(AppendToValueColumnTest, LabelAndEntitiesFillTwentyFourPositions) {
  const struct {
    const char* label;
    std::size_t entities;
  } cases[] = {
      {"", 24},
      {"CRC Checksum", 12},
      {"Byte Checksum ", 10},
      {"Software TTNR", 11},
      {"Software Label", 10},
      {"Size of File on Disk", 4},
      {"A label of 24 positions.", 0},
      {"A label longer than the column", 0},
  };
  for (const auto& c : cases) {
    std::string text = "before ";
    AppendToValueColumn(text, c.label);
    EXPECT_EQ(text, std::string("before ") + c.label + Spaces(c.entities)) << '"' << c.label << '"';
  }
}

}  // namespace
}  // namespace tarnwick
