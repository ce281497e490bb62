/*
 * XORs a copy of the text with the key's low 16 bits; key -1 thus flips every bit.
 */
#include "game/persistence/EncryptDecrypt.h"

namespace vantora::game {

std::u16string EncryptDecrypt(std::u16string_view text, int key) {
    const auto mask = static_cast<char16_t>(static_cast<unsigned>(key) & 0xFFFFu);
    std::u16string out(text);
    for (char16_t& c : out) c = static_cast<char16_t>(c ^ mask);
    return out;
}

}  // namespace vantora::game
