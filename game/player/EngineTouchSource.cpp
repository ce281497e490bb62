/*
 * Answers each query from the InputSystem's current state, so the only input kept here is the
 * converted touches. Over-widget questions go to the installed test, which is given the mouse's or
 * the finger's position.
 */
#include "game/player/EngineTouchSource.h"

#include "engine/input/InputSystem.h"

namespace vantora::game {

EngineTouchSource& EngineTouchSource::Shared() {
    static EngineTouchSource source;
    return source;
}

int EngineTouchSource::TouchCount() const {
    return InputSystem::State().TouchCount();
}

// The result points into a slot that the next call for the same index overwrites, so copy what
// must last. An index beyond the 12 slots gives null, as does a touch the input system does not
// have.
const TouchPoint* EngineTouchSource::GetTouch(int index) const {
    const vantora::Touch* t = InputSystem::State().GetTouch(index);
    if (!t || index < 0 || index >= static_cast<int>(converted.size())) return nullptr;
    TouchPoint& out = converted[static_cast<std::size_t>(index)];
    out.fingerId = t->fingerId;
    out.phase = t->phase;
    out.position = t->position;
    return &out;
}

Vector2 EngineTouchSource::ScreenSize() const {
    const InputState& s = InputSystem::State();
    return Vector2{static_cast<float>(s.ScreenWidth()), static_cast<float>(s.ScreenHeight())};
}

bool EngineTouchSource::IsOverGui(int fingerId) const {
    // Calling an empty std::function would throw, so without a test nothing counts as over a
    // widget.
    if (!overGui) return false;
    // A negative id stands for the mouse.
    if (fingerId < 0) return overGui(MousePosition());
    const vantora::Touch* t = InputSystem::State().FindTouch(fingerId);
    return t && overGui(t->position);
}

Vector2 EngineTouchSource::MousePosition() const {
    return InputSystem::State().MousePosition();
}

bool EngineTouchSource::MouseButton(int button) const {
    return InputSystem::State().GetMouseButton(button);
}

bool EngineTouchSource::MouseButtonDown(int button) const {
    return InputSystem::State().GetMouseButtonDown(button);
}

bool EngineTouchSource::MouseButtonUp(int button) const {
    return InputSystem::State().GetMouseButtonUp(button);
}

Vector2 EngineTouchSource::Steering() const {
    return InputSystem::State().Steering();
}

}  // namespace vantora::game
