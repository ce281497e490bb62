#pragma once
// What the input layer reads each frame: touches with phases, the mouse, the screen size, keyboard
// and controller steering, and whether a pointer is over a user-interface element. The engine's
// input system is adapted to it; tests feed a scripted one.
#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace vantora::game {

// One finger on one frame; positions are screen pixels with the origin bottom-left.
struct TouchPoint {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0.0f};
};

class ITouchSource {
  public:
    virtual ~ITouchSource() = default;
    virtual int TouchCount() const = 0;
    // Touch number `index` of this frame's list, or null when out of range.
    virtual const TouchPoint* GetTouch(int index) const = 0;
    // Screen width and height in pixels.
    virtual Vector2 ScreenSize() const = 0;
    // False when there is no user-interface event system.
    virtual bool HasEventSystem() const { return false; }
    // Whether the finger `fingerId` (or, for the mouse, the pointer) is over a widget.
    virtual bool IsOverGui(int fingerId) const {
        (void)fingerId;
        return false;
    }
    // Whether a screen point is over a widget: the interface's ray casters tried at that point.
    virtual bool IsOverGuiAt(Vector2 position) const {
        (void)position;
        return false;
    }
    virtual Vector2 MousePosition() const { return Vector2{0.0f}; }
    virtual bool MouseButton(int button) const {
        (void)button;
        return false;
    }
    virtual bool MouseButtonDown(int button) const {
        (void)button;
        return false;
    }
    virtual bool MouseButtonUp(int button) const {
        (void)button;
        return false;
    }
    // Keyboard and controller steering: x right, y up the screen; length 0..1.
    virtual Vector2 Steering() const { return Vector2{0.0f}; }
};

}  // namespace vantora::game
