#include <gtest/gtest.h>

#include "app/hex_file_size.h"

namespace tarnwick {
namespace {

TEST(HexFileSizeTest, NullDeviceHasNoSize) { EXPECT_FALSE(HexFileSize("NUL")); }

}  // namespace
}  // namespace tarnwick
