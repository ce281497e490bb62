#pragma once
// The engine's input system seen as a touch source: its touches (the mouse counts as one),
// its keyboard and controller steering, and a pluggable over-widget test for the interface layer.
#include <array>
#include <functional>

#include "game/player/TouchSource.h"

namespace vantora::game {

class EngineTouchSource : public ITouchSource {
  public:
    // The process-wide adapter the input handler reads by default.
    static EngineTouchSource& Shared();

    int TouchCount() const override;
    const TouchPoint* GetTouch(int index) const override;
    Vector2 ScreenSize() const override;
    bool HasEventSystem() const override { return static_cast<bool>(overGui); }
    bool IsOverGui(int fingerId) const override;
    bool IsOverGuiAt(Vector2 position) const override { return overGui && overGui(position); }
    Vector2 MousePosition() const override;
    bool MouseButton(int button) const override;
    bool MouseButtonDown(int button) const override;
    bool MouseButtonUp(int button) const override;
    Vector2 Steering() const override;

    // Installed by the user-interface layer: whether a screen point is over a widget.
    void SetOverGuiTest(std::function<bool(Vector2 screenPoint)> test) { overGui = std::move(test); }

  private:
    std::function<bool(Vector2)> overGui;
    mutable std::array<TouchPoint, 12> converted{};  // GetTouch hands out pointers into this
};

}  // namespace vantora::game
