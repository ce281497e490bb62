#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

class Base64 {
  public:
    static std::string Encode(std::string_view bytes);
    // Appends the encoding of `bytes` to `out` (no allocation when `out` has the capacity).
    static void EncodeTo(std::string_view bytes, std::string& out);
    // Strict decoding: length a multiple of 4, only alphabet characters, "=" only as the final
    // one or two characters. Nothing for anything else.
    static std::optional<std::string> Decode(std::string_view text);
    // As Decode, into `out` (cleared first); false on malformed input.
    static bool DecodeTo(std::string_view text, std::string& out);
    static bool IsAlphabet(char32_t c);
};

}  // namespace vantora
