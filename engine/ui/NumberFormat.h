#pragma once
// Number formats of labels: thousands separators ("12,345") and fixed decimals ("3.50").
// The buffer forms write into caller storage, for labels updated every frame.
#include <cstddef>
#include <string>

namespace vantora::NumberFormat {

// Longest text the buffer forms write, terminating zero included.
inline constexpr std::size_t kMaxLength = 64;

// Whole number with a comma every three digits: 12345 -> "12,345", -1234 -> "-1,234".
// Writes at most `size` - 1 characters and a terminating zero; returns the length.
std::size_t Thousands(long long value, char* out, std::size_t size);
std::string Thousands(long long value);

// Fixed decimals, rounded to nearest, with at least `minIntegerDigits` integer digits padded
// with zeros: Fixed(3.5, 2) = "3.50", Fixed(5.25, 2, 2) = "05.25". A value that rounds to zero
// has no minus sign. Writes like Thousands.
std::size_t Fixed(double value, int decimals, int minIntegerDigits, char* out, std::size_t size);
std::string Fixed(double value, int decimals, int minIntegerDigits = 1);

}  // namespace vantora::NumberFormat
