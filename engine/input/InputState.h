#pragma once

#include <array>
#include <cstdint>

#include "engine/input/InputFrame.h"

namespace vantora {

// Phases of a touch, in the order a finger goes through them.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One touch as the game sees it on one frame.
struct Touch {
    int fingerId = -1;  // small id, lowest free number when the finger lands
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
};

// Input of the current frame, derived frame by frame from RawInputFrames: touch phases, button and
// key edges, the steering vector. Fixed size; advancing allocates nothing.
class InputState {
  public:
    static constexpr int kMaxTouches = RawInputFrame::kMaxContacts + 1;  // fingers plus the mouse
    static constexpr float kStickDeadZone = 0.2f;

    // Moves to the next frame with what the device reported.
    void Advance(const RawInputFrame& raw);
    // Forgets every touch, key and button (a new level, a new replay).
    void Clear();

    int TouchCount() const { return touchCount; }
    // Touch number `index` of this frame's list (0 = first); nullptr when out of range.
    const Touch* GetTouch(int index) const;
    // The touch with this finger id, or nullptr.
    const Touch* FindTouch(int fingerId) const;

    glm::vec2 MousePosition() const { return raw.mousePosition; }
    bool GetMouseButton(int button) const { return Bit(raw.mouseButtons, button); }
    bool GetMouseButtonDown(int button) const {
        return Bit(raw.mouseButtons & ~previousMouseButtons, button);
    }
    bool GetMouseButtonUp(int button) const { return Bit(previousMouseButtons & ~raw.mouseButtons, button); }

    bool GetKey(Key key) const { return (raw.keysHeld & KeyBit(key)) != 0; }
    bool GetKeyDown(Key key) const { return (keysDown & KeyBit(key)) != 0; }
    bool GetKeyUp(Key key) const { return (previousKeysHeld & ~raw.keysHeld & KeyBit(key)) != 0; }
    // Escape, the back key or the controller's back button was pressed this frame.
    bool BackPressed() const { return GetKeyDown(Key::Escape); }

    // Desktop steering from the keyboard (WASD, arrows) and the controller's left stick: x right,
    // y up the screen (world forward); length 0..1.
    glm::vec2 Steering() const { return steering; }
    bool GamepadConnected() const { return raw.padConnected; }
    bool QuitRequested() const { return raw.quitRequested; }
    int ScreenWidth() const { return raw.screenWidth; }
    int ScreenHeight() const { return raw.screenHeight; }
    // Frames advanced since the last Clear.
    std::int64_t FrameCount() const { return frameCount; }

    // The left mouse button acts as one more touch (on by default, for desktop play and tests).
    void SetMouseAsTouch(bool on) { mouseAsTouch = on; }
    bool MouseAsTouch() const { return mouseAsTouch; }

  private:
    static bool Bit(unsigned mask, int bit) { return bit >= 0 && bit < 8 && (mask >> bit) & 1u; }
    int LowestFreeFingerId() const;

    // A touch plus the device id it is matched to from frame to frame.
    struct Tracked {
        Touch touch;
        std::int64_t sourceId = 0;
    };
    static constexpr std::int64_t kMouseSourceId = INT64_MIN;

    std::array<Tracked, kMaxTouches> touches{};
    int touchCount = 0;
    RawInputFrame raw{};
    std::uint8_t previousMouseButtons = 0;
    std::uint32_t previousKeysHeld = 0;
    std::uint32_t keysDown = 0;
    glm::vec2 steering{0.0f};
    bool mouseAsTouch = true;
    std::int64_t frameCount = 0;
};

}  // namespace vantora
