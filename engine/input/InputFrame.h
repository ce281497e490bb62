#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

namespace vantora {

// Keys the game reads; each is one bit of RawInputFrame::keysHeld.
enum class Key : std::uint8_t {
    W,
    A,
    S,
    D,
    Up,
    Down,
    Left,
    Right,
    Escape,  // also the Android back key and a controller's B / Back button
    Return,
    Space,
    Backquote,  // developer console
    Count
};

// Bit of one key inside a key mask.
constexpr std::uint32_t KeyBit(Key key) {
    return 1u << static_cast<unsigned>(key);
}

// One finger on the screen as a device reports it; ids are the device's own.
struct RawContact {
    std::int64_t sourceId = 0;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    bool canceled = false;     // the system took the touch away (focus lost, gesture)
};

// Everything an input device reported for one frame. Plain data of fixed size: it is what scripts
// feed, what recordings store and what replays play back.
struct RawInputFrame {
    static constexpr int kMaxContacts = 10;

    int screenWidth = 0;
    int screenHeight = 0;
    int contactCount = 0;
    std::array<RawContact, kMaxContacts> contacts{};
    glm::vec2 mousePosition{0.0f};  // pixels, origin bottom-left
    std::uint8_t mouseButtons = 0;  // held buttons: bit 0 left, bit 1 right, bit 2 middle
    std::uint32_t keysHeld = 0;     // KeyBit mask
    std::uint32_t keysPressed = 0;  // presses seen this frame, even if released before the frame ended
    glm::vec2 padStick{0.0f};       // game controller left stick, -1..1, +y up
    bool padConnected = false;
    bool quitRequested = false;

    // Adds a contact; ignored beyond kMaxContacts.
    void AddContact(std::int64_t sourceId, glm::vec2 position, bool canceled = false) {
        if (contactCount >= kMaxContacts) return;
        contacts[static_cast<std::size_t>(contactCount++)] = RawContact{sourceId, position, canceled};
    }
    void SetKey(Key key, bool held) {
        keysHeld = held ? (keysHeld | KeyBit(key)) : (keysHeld & ~KeyBit(key));
    }

    bool operator==(const RawInputFrame& other) const;
};

}  // namespace vantora
