/*
 * Formats numbers into caller buffers, with string overloads that go through a local buffer. Text
 * that does not fit is cut, and the result stays zero-terminated as long as the buffer holds at
 * least one character.
 */
#include "engine/ui/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantora::NumberFormat {

std::size_t Thousands(long long value, char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    char digits[32];
    // Work on the magnitude as unsigned so the most negative value is fine too.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    int n = 0;
    // Runs at least once, so zero yields the digit 0; digits are stored lowest first.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    std::size_t len = 0;
    auto put = [&](char c) {
        if (len + 1 < size) out[len++] = c;
    };
    if (value < 0) put('-');
    for (int i = n - 1; i >= 0; --i) {
        put(digits[i]);
        // For 12345 the comma follows the digit at i = 3, giving 12,345.
        if (i > 0 && i % 3 == 0) put(',');
    }
    out[len] = '\0';
    return len;
}

std::string Thousands(long long value) {
    char buf[kMaxLength];
    return std::string(buf, Thousands(value, buf, sizeof buf));
}

std::size_t Fixed(double value, int decimals, int minIntegerDigits, char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    decimals = std::clamp(decimals, 0, 9);
    minIntegerDigits = std::clamp(minIntegerDigits, 1, 20);
    if (!std::isfinite(value)) value = 0;
    const double half = 0.5 * std::pow(10.0, -decimals);
    // Also clears the sign of a negative zero. With two decimals the limit is 0.005, so -0.004
    // prints as 0.00.
    if (std::fabs(value) < half) value = 0;  // no "-0.00"
    const bool negative = value < 0;
    // The width covers the whole text: 5.25 with two decimals and two integer digits needs 2 + 3 =
    // 5, giving 05.25.
    const int width = minIntegerDigits + (decimals > 0 ? decimals + 1 : 0) + (negative ? 1 : 0);
    const int n = std::snprintf(out, size, "%0*.*f", width, decimals, value);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length the full text would have had, which can exceed what was written.
    return std::min(static_cast<std::size_t>(n), size - 1);
}

std::string Fixed(double value, int decimals, int minIntegerDigits) {
    char buf[kMaxLength];
    return std::string(buf, Fixed(value, decimals, minIntegerDigits, buf, sizeof buf));
}

}  // namespace vantora::NumberFormat
