#pragma once
// The save files' scrambling: every UTF-16 code unit XOR the key, taken to 16 bits.
// XOR is its own inverse, so the same call scrambles and unscrambles.
#include <string>
#include <string_view>

namespace vantora::game {

std::u16string EncryptDecrypt(std::u16string_view text, int key);

}  // namespace vantora::game
