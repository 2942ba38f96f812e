/*
 * Checks the text for byte counts in decimal units, with the rounding at the unit borders.
 */
#include <gtest/gtest.h>

#include "support/ByteCountText.h"

namespace kelvora {
namespace {

TEST(ByteCountTextTest, DecimalUnitsUpToMegabytes) {
    // Rounding can move a value up a unit: 999'499 stays 999 KB, while 999'500 would round to 1000
    // KB and becomes 1 MB.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},          {1, "1 byte"},          {999, "999 bytes"},        {1000, "1 KB"},
        {1499, "1 KB"},          {1500, "2 KB"},         {999'499, "999 KB"},       {999'500, "1 MB"},
        {3'400'000, "3.4 MB"},   {3'449'999, "3.4 MB"},  {2'000'000, "2 MB"},       {1'234'500'000, "1,234.5 MB"},
        {-2048, "-2 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(byteCountText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace kelvora
