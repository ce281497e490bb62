/*
 * Turns bytes into Base64 text and back, three bytes to four characters, using one alphabet and a
 * reverse table computed from it at compile time. Encode and Decode wrap the versions that write
 * into a caller's string.
 */
#include "engine/app/Base64.h"

#include <array>

namespace vantora {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet. "=" is such a byte, so code that accepts it has to test
// for it separately.
constexpr std::array<signed char, 256> MakeReverse() {
    std::array<signed char, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return table;
}
constexpr std::array<signed char, 256> kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    EncodeTo(bytes, out);
    return out;
}

void Base64::EncodeTo(std::string_view bytes, std::string& out) {
    // Each started group of three takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and so gives "TWFu".
        const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out.push_back(kAlphabet[v >> 18 & 63]);
        out.push_back(kAlphabet[v >> 12 & 63]);
        out.push_back(kAlphabet[v >> 6 & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills two characters, with the low four bits of the second zero: "M" gives
        // "TQ==".
        const unsigned v = at(i) << 16;
        out.push_back(kAlphabet[v >> 18 & 63]);
        out.push_back(kAlphabet[v >> 12 & 63]);
        out.append("==");
    } else if (rest == 2) {
        const unsigned v = at(i) << 16 | at(i + 1) << 8;
        out.push_back(kAlphabet[v >> 18 & 63]);
        out.push_back(kAlphabet[v >> 12 & 63]);
        out.push_back(kAlphabet[v >> 6 & 63]);
        out.push_back('=');
    }
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string out;
    if (!DecodeTo(text, out)) return std::nullopt;
    return out;
}

bool Base64::DecodeTo(std::string_view text, std::string& out) {
    out.clear();
    // Empty text passes and decodes to nothing. On a later failure out may already hold the groups
    // before the bad one.
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=') {
                // Padding only in the last group's final one or two places.
                if (!last || k < 2) return false;
                ++pad;
                v[k] = 0;
                continue;
            }
            // A character after padding, as in "TQ=A", is malformed.
            if (pad > 0) return false;
            v[k] = kReverse[static_cast<unsigned char>(c)];
            if (v[k] < 0) return false;
        }
        const unsigned word = static_cast<unsigned>(v[0]) << 18 | static_cast<unsigned>(v[1]) << 12 |
                              static_cast<unsigned>(v[2]) << 6 | static_cast<unsigned>(v[3]);
        out.push_back(static_cast<char>(word >> 16 & 0xFF));
        // Each "=" drops one byte: "TQ==" gives the word 0x4D0000, of which only "M" is kept.
        if (pad < 2) out.push_back(static_cast<char>(word >> 8 & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(word & 0xFF));
    }
    return true;
}

bool Base64::IsAlphabet(char32_t c) {
    // The range test comes first, as a larger code point could index past the table's 256 entries.
    return c < 128 && (kReverse[c] >= 0 || c == U'=');
}

}  // namespace vantora
