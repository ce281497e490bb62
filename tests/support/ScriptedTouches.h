#pragma once
// A touch source the tests script frame by frame.
#include <vector>

#include "game/player/TouchSource.h"

namespace vantora::game::testing {

struct ScriptedTouches : ITouchSource {
    std::vector<TouchPoint> touches;
    Vector2 screen{1000, 800};
    bool eventSystem = true;
    std::vector<int> overGui;  // finger ids over a widget
    Vector2 steering{0.0f};

    int TouchCount() const override { return static_cast<int>(touches.size()); }
    const TouchPoint* GetTouch(int i) const override {
        return i >= 0 && i < TouchCount() ? &touches[static_cast<std::size_t>(i)] : nullptr;
    }
    Vector2 ScreenSize() const override { return screen; }
    bool HasEventSystem() const override { return eventSystem; }
    bool IsOverGui(int f) const override {
        for (int g : overGui)
            if (g == f) return true;
        return false;
    }
    // A widget lies under every finger listed in overGui, wherever it is this frame.
    bool IsOverGuiAt(Vector2 p) const override {
        for (const TouchPoint& t : touches)
            if (t.position == p && IsOverGui(t.fingerId)) return true;
        return false;
    }
    Vector2 Steering() const override { return steering; }

    void Set(std::vector<TouchPoint> t) { touches = std::move(t); }
    void Down(int f, Vector2 p) { touches = {{f, TouchPhase::Began, p}}; }
    void Hold(int f, Vector2 p) { touches = {{f, TouchPhase::Moved, p}}; }
    void Up(int f, Vector2 p) { touches = {{f, TouchPhase::Ended, p}}; }
    void None() { touches.clear(); }
};

}  // namespace vantora::game::testing
