/*
 * Turns the touch source's list of current touches into each pad's direction and distance once per
 * frame. VirtualPadUpdate reads pad 0's keyboard steering first, then sorts every touch by phase:
 * a new one claims a free pad through PadAccepts and ClaimPad, a held one drives MoveStick, and a
 * lifted one resets its pad. A pad and its finger are tied by finger identifier in touchID, so the
 * tie survives when the touch list shifts. The phase tests are virtual and answered by
 * MobileInput, while scheme, pad size and touch source are static and outlive any handler.
 */
#include "game/player/Input.h"

#include <cmath>

#include "game/persistence/PlayerPreferences.h"
#include "game/player/EngineTouchSource.h"

namespace vantora::game {

namespace {
bool IsHeldPhase(TouchPhase p) {
    return p == TouchPhase::Moved || p == TouchPhase::Stationary;
}
// A cancelled touch counts as lifted, so a pad is freed even when the system takes the touch away.
bool IsUpPhase(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
}  // namespace

void Input::VirtualPad::Reset() {
    touchID = -1;
    direction = Vector2{0.0f};
    distance = 0;
    virtualPad.localPosition = startPosition;
    virtualPad.stickLocalPosition = Vector2{0.0f};
}

Input& Input::GetInputHandler() {
    if (!handler) handler = std::make_unique<MobileInput>();
    return *handler;
}

// The old handler is destroyed along with its registered pads, so they must be registered again on
// the new one. Passing null makes the next GetInputHandler build a MobileInput.
void Input::SetInputHandler(std::unique_ptr<Input> h) {
    handler = std::move(h);
}

void Input::ResetAll() {
    handler.reset();
    touchSource = nullptr;
    controlScheme = ControlSchemes::VirtualPad;
    virtualPadSize = 160;
    staticVirtualPads = false;
    hideDynamicPad = false;
}

// Stores the choice even when no handler exists yet, without creating one; InitializeVirtualPad
// picks it up later once preferences are loaded.
void Input::SetStaticPadPreference(bool isStatic) {
    PlayerPreferences::staticPad = isStatic;
    staticVirtualPads = isStatic;
    if (handler && !handler->virtualPads.empty() && controlScheme != ControlSchemes::Touch)
        handler->ToggleStaticVirtualPads(isStatic);
}

ITouchSource& Input::TouchSource() {
    return touchSource ? *touchSource : EngineTouchSource::Shared();
}

const TouchPoint* Input::TouchAt(int index) {
    return TouchSource().GetTouch(index);
}

const TouchPoint* Input::TouchOfFinger(int fingerId) {
    ITouchSource& src = TouchSource();
    const int n = src.TouchCount();
    for (int i = 0; i < n; ++i) {
        const TouchPoint* t = src.GetTouch(i);
        if (t && t->fingerId == fingerId) return t;
    }
    return nullptr;
}

void Input::InitializeVirtualPad(const std::vector<VirtualPad>& pads) {
    virtualPads = pads;
    steeringFromKeys = false;
    // The stored "StaticPad" setting decides how a newly registered pad behaves.
    if (PlayerPreferences::isLoaded) staticVirtualPads = PlayerPreferences::staticPad;
    // The position a pad arrives with becomes its resting place, so pads must be passed in at
    // rest, not while floated to a thumb.
    for (VirtualPad& pad : virtualPads) {
        pad.touchID = -1;
        pad.startPosition = pad.virtualPad.localPosition;
        pad.virtualPad.size = virtualPadSize;
    }
    if (controlScheme != ControlSchemes::Touch) ToggleStaticVirtualPads(staticVirtualPads);
}

// Under the other schemes the choice is just remembered, as their pads are not laid out by it.
void Input::ToggleStaticVirtualPads(bool isStatic) {
    staticVirtualPads = isStatic;
    if (controlScheme != ControlSchemes::VirtualPad) return;
    for (VirtualPad& pad : virtualPads) {
        if (pad.isLocked) {
            pad.virtualPad.localPosition = pad.startPosition;
            continue;
        }
        // A hidden pad must not be made visible by the switch to static pads.
        if (pad.isHidden && isStatic) continue;
        if (hideDynamicPad) pad.virtualPad.visible = isStatic;
        pad.virtualPad.localPosition = pad.startPosition;
    }
}

void Input::ToggleVirtualPads(bool on) {
    // Static pads in the VirtualPad scheme keep their visibility here and are merely freed.
    const bool floatingOrOther = PadsFloat() || controlScheme != ControlSchemes::VirtualPad;
    for (VirtualPad& pad : virtualPads) {
        pad.direction = Vector2{0.0f};
        pad.distance = 0;
        pad.touchID = -1;
        // Hiding applies to every unlocked pad, but showing passes over those marked hidden.
        if (floatingOrOther && !pad.isLocked && (!on || !pad.isHidden)) pad.virtualPad.visible = on;
    }
    steeringFromKeys = false;
}

void Input::ResetVirtualPadPosition(bool resetTouch) {
    for (VirtualPad& pad : virtualPads) {
        if (resetTouch) pad.touchID = -1;
        // A pad still held by a finger keeps its place, or it would jump away from under the
        // thumb.
        if (pad.touchID != -1) continue;
        pad.virtualPad.localPosition = pad.startPosition;
        pad.virtualPad.stickLocalPosition = Vector2{0.0f};
        pad.distance = 0;
    }
    if (resetTouch) steeringFromKeys = false;
}

// Pads are freed before updates stop, because a finger lifted while inactive goes unseen and would
// otherwise own its pad still. After Activate a finger must land anew to claim one.
void Input::Deactivate() {
    ToggleVirtualPads(false);
    isActive = false;
}

void Input::StopVirtualPad() {
    const bool hide = (PadsFloat() && hideDynamicPad) || controlScheme != ControlSchemes::VirtualPad;
    for (VirtualPad& pad : virtualPads) {
        pad.Reset();
        if (hide && !pad.isLocked) pad.virtualPad.visible = false;
    }
    steeringFromKeys = false;
}

void Input::SetVirtualPadPosition(int id, Vector2 position) {
    if (id < 0 || id >= static_cast<int>(virtualPads.size())) return;
    virtualPads[static_cast<std::size_t>(id)].virtualPad.localPosition = position;
}

void Input::RenderVirtualPads(bool on) {
    const bool staticPadScheme = staticVirtualPads && controlScheme == ControlSchemes::VirtualPad;
    for (VirtualPad& pad : virtualPads) {
        pad.isHidden = !on;
        if (!pad.isLocked && (!on || staticPadScheme)) pad.virtualPad.visible = on;
    }
}

void Input::UpdateVirtualPadSize() {
    for (VirtualPad& pad : virtualPads) pad.virtualPad.size = virtualPadSize;
}

// Gives -1 with no touch and 0 with a single one.
int Input::GetAmountOfTouches() const {
    return TouchSource().TouchCount() - 1;
}

int Input::GetFingerID(int touchID) const {
    const TouchPoint* t = TouchAt(touchID);
    return t ? t->fingerId : -1;
}

Input::VirtualPad* Input::Pad(int index) {
    if (index < 0 || index >= static_cast<int>(virtualPads.size())) return nullptr;
    return &virtualPads[static_cast<std::size_t>(index)];
}

// Scales the area to pixels with inclusive edges. On a 1920 x 1080 screen the default area spans 0
// to 960 by 0 to 540, and with blockBottom at 65 a touch at (300, 40) is still refused. The other
// schemes accept a touch anywhere.
bool Input::PadAccepts(const VirtualPad& pad, Vector2 p, Vector2 screen) const {
    if (controlScheme != ControlSchemes::VirtualPad) return true;
    const Rect& r = pad.activationRect;
    const float x0 = r.x * screen.x, y0 = r.y * screen.y;
    return p.x >= x0 && p.x <= x0 + r.width * screen.x && p.y >= y0 && p.y <= y0 + r.height * screen.y &&
           p.y >= blockBottom;
}

// Places the pad but leaves the stick alone; MoveStick sets it from the finger's first held frame.
void Input::ClaimPad(VirtualPad& pad, Vector2 p, Vector2 screen) const {
    const bool padScheme = controlScheme == ControlSchemes::VirtualPad;
    pad.virtualPad.visible = padScheme && !pad.isHidden;
    pad.virtualPad.size = virtualPadSize;
    // Outside the pad scheme the centre is the middle of the screen, so steering is measured from
    // there.
    if (!padScheme)
        pad.virtualPad.localPosition = screen * 0.5f;
    else
        pad.virtualPad.localPosition = staticVirtualPads ? pad.startPosition : p;
}

void Input::MoveStick(VirtualPad& pad, Vector2 p) const {
    const float r = virtualPadSize * 0.5f;
    const Vector2 local = p - pad.virtualPad.localPosition;
    float a = std::atan2(local.y, local.x) * kRad2Deg;
    if (pad.snapValues) {
        // With the default threshold of 0.1 the angle snaps within 4.5 degrees: 48 becomes 45 (q
        // is about 1.07), while 50 stays (q is about 1.11).
        const float q = a / 45.0f;
        const float k = std::nearbyint(q);
        if (std::fabs(q - k) <= pad.snapValueTheshold) a = 45.0f * k;
    }
    float d = r > 0 ? glm::length(Vector2{std::fabs(local.x) / r, std::fabs(local.y) / r}) : 0.0f;
    d = Clamp01(d);
    pad.distance = d;
    const float rad = a * kDeg2Rad;
    pad.virtualPad.stickLocalPosition = Vector2{r * std::cos(rad) * d, r * std::sin(rad) * d};
    const Vector2 s = pad.virtualPad.stickLocalPosition;
    const float len = glm::length(s);
    // Taken from the stick, so it carries any snapping; a thumb on the exact centre gives zero
    // instead of a division by zero.
    pad.direction = len > 0 ? s / len : Vector2{0.0f};
    // Inversion flips the reported direction alone, so the drawn stick still follows the thumb.
    if (pad.isInverted) pad.direction = -pad.direction;
}

// Needs at least one pad, which VirtualPadUpdate checks first. A finger on pad 0 wins over the
// keys. Steering of (1, 1) gives direction (0.71, 0.71) with distance clamped to 1.
void Input::SteerFromKeys() {
    VirtualPad& pad = virtualPads.front();
    if (pad.touchID != -1) return;
    const Vector2 s = TouchSource().Steering();
    const float len = glm::length(s);
    if (len > 0) {
        pad.direction = s / len;
        if (pad.isInverted) pad.direction = -pad.direction;
        pad.distance = Clamp01(len);
        // Remembers who set the pad, so letting go of the keys zeroes it once and idle keys leave
        // it alone.
        steeringFromKeys = true;
    } else if (steeringFromKeys) {
        pad.direction = Vector2{0.0f};
        pad.distance = 0;
        steeringFromKeys = false;
    }
}

bool Input::IsOverGUICast(int id) {
    ITouchSource& src = TouchSource();
    return src.HasEventSystem() && src.IsOverGuiAt(GetSpecificTouchPosition(id));
}

void Input::VirtualPadUpdate() {
    if (!isActive || isBlocked || virtualPads.empty()) return;
    ITouchSource& src = TouchSource();
    // Comes before the touch count check so that keys steer with no finger on the screen.
    SteerFromKeys();
    if (src.TouchCount() == 0) return;
    const Vector2 screen = src.ScreenSize();
    for (int i = 0; i < src.TouchCount(); ++i) {
        const TouchPoint* touch = TouchAt(i);
        if (!touch) break;
        const int f = touch->fingerId;
        if (GetTouchDown(i)) {
            // Position and over-interface checks look the finger up, not the list position.
            // A finger that lands on a widget (a button, a screen) never starts the pad.
            if (src.HasEventSystem() && (src.IsOverGui(f) || src.IsOverGuiAt(touch->position))) continue;
            bool owned = false;
            // A finger that already holds a pad must not claim a second one.
            for (const VirtualPad& pad : virtualPads) owned = owned || pad.touchID == f;
            if (owned) continue;
            const Vector2 p = touch->position;
            VirtualPad* accepting = nullptr;
            // The first free pad in registration order wins where areas overlap.
            for (VirtualPad& pad : virtualPads) {
                if (pad.touchID == -1 && PadAccepts(pad, p, screen)) {
                    accepting = &pad;
                    break;
                }
            }
            // A locked pad that accepts the point swallows the touch; later pads are not tried.
            if (!accepting || accepting->isLocked) continue;
            // SteerFromKeys skips a pad with an owner, so it could not clear the flag itself.
            if (accepting == &virtualPads.front()) steeringFromKeys = false;
            accepting->touchID = f;
            ClaimPad(*accepting, p, screen);
        } else if (GetTouch(i)) {
            for (VirtualPad& pad : virtualPads)
                if (pad.touchID == f) MoveStick(pad, touch->position);
        } else if (GetTouchUp(i)) {
            const bool hide = (PadsFloat() && hideDynamicPad) || controlScheme != ControlSchemes::VirtualPad;
            for (VirtualPad& pad : virtualPads) {
                if (pad.touchID != f) continue;
                pad.Reset();
                if (hide) pad.virtualPad.visible = false;
            }
        }
    }
}

// --- MobileInput ---

Vector2 MobileInput::TouchPosition() {
    const TouchPoint* t = TouchAt(0);
    return t ? t->position : lastTouchPosition;
}

bool MobileInput::GetTouchDown(int id) {
    const TouchPoint* t = TouchAt(id);
    if (!t || t->phase != TouchPhase::Began || t->position.y < blockBottom) return false;
    lastTouchPosition = t->position;
    return true;
}

// A finger that slides into the bottom strip no longer counts as held, so its pad keeps the last
// direction until the finger leaves the strip or lifts.
bool MobileInput::GetTouch(int id) {
    const TouchPoint* t = TouchAt(id);
    if (!t || !IsHeldPhase(t->phase) || t->position.y < blockBottom) return false;
    lastTouchPosition = t->position;
    return true;
}

// Has no bottom strip test, unlike the other two: a finger lifted inside the strip must still free
// its pad.
bool MobileInput::GetTouchUp(int id) {
    const TouchPoint* t = TouchAt(id);
    return t && IsUpPhase(t->phase);
}

bool MobileInput::IsOverGUI(int id) {
    const TouchPoint* t = TouchAt(id);
    if (!TouchSource().HasEventSystem() || !t) return false;
    return TouchSource().IsOverGui(t->fingerId);
}

// Falls back to the last accepted position, so a caller still gets a usable point once the touch
// has gone.
Vector2 MobileInput::GetSpecificTouchPosition(int id) {
    const TouchPoint* t = TouchAt(id);
    return t ? t->position : lastTouchPosition;
}

}  // namespace vantora::game
