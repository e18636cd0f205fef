#include "system/classic_space.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

namespace tarnwick::system {
namespace {

// Every byte, signed chars beyond ASCII included, is judged as the classic locale's isspace
// judges it.
TEST(IsClassicSpaceTest, AgreesWithTheClassicLocaleOnEveryByte) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_EQ(IsClassicSpace(c), std::isspace(byte) != 0) << byte;
  }
}

}  // namespace
}  // namespace tarnwick::system
