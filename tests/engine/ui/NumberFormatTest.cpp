/*
 * Checks number formatting against tables of expected strings, then checks the forms that write
 * into a caller's buffer.
 */
#include "engine/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>

namespace vantora {
namespace {

TEST(NumberFormat, ThousandsSeparators) {
    // LLONG_MIN is listed because its magnitude does not fit in a long long, so plain negation
    // would overflow.
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},          {7, "7"},          {999, "999"},
        {1000, "1,000"},   {12345, "12,345"}, {1234567, "1,234,567"},
        {-1234, "-1,234"}, {-999, "-999"},    {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::Thousands(c.value), c.text) << c.value;
}

TEST(NumberFormat, FixedDecimalsWithIntegerPadding) {
    // The minimum counts integer digits without the sign, so -2.5 gives "-02.50"; -0.004 rounds to
    // zero and loses its minus.
    const struct {
        double value;
        int decimals, minInteger;
        const char* text;
    } cases[] = {
        {3.5, 2, 1, "3.50"}, {30, 2, 2, "30.00"},      {5.25, 2, 2, "05.25"},
        {0, 2, 2, "00.00"},  {-0.004, 2, 1, "0.00"},   {-3.14159, 3, 1, "-3.142"},
        {12.7, 0, 1, "13"},  {123.456, 1, 2, "123.5"}, {-2.5, 2, 2, "-02.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals, c.minInteger), c.text) << c.value;
}

TEST(NumberFormat, BufferFormsTruncateSafely) {
    char buf[4];
    // Four bytes hold three characters and the terminator, and the result counts only those three.
    EXPECT_EQ(NumberFormat::Thousands(12345, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "12,");
    EXPECT_EQ(NumberFormat::Fixed(3.5, 2, 1, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "3.5");
}

}  // namespace
}  // namespace vantora
