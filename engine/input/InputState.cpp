/*
 * Derives per-frame input from raw snapshots. Advance does the work in a fixed order: it saves the
 * old buttons and keys, takes the new frame, drops touches that finished last frame, matches the
 * rest to this frame's contacts by source id, starts touches for unmatched contacts, and finally
 * computes steering. The accessors read what Advance left behind, so their answers hold until the
 * next Advance or Clear.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace vantora {

bool RawInputFrame::operator==(const RawInputFrame& other) const {
    if (screenWidth != other.screenWidth || screenHeight != other.screenHeight ||
        contactCount != other.contactCount || mousePosition != other.mousePosition ||
        mouseButtons != other.mouseButtons || keysHeld != other.keysHeld ||
        keysPressed != other.keysPressed || padStick != other.padStick ||
        padConnected != other.padConnected || quitRequested != other.quitRequested)
        return false;
    // Only the contacts in use are compared; leftovers in later slots do not make two frames
    // differ.
    for (int i = 0; i < contactCount; ++i) {
        const RawContact& a = contacts[static_cast<std::size_t>(i)];
        const RawContact& b = other.contacts[static_cast<std::size_t>(i)];
        if (a.sourceId != b.sourceId || a.position != b.position || a.canceled != b.canceled) return false;
    }
    return true;
}

namespace {

// Radial dead zone, rescaled so the stick's full range still reaches 1.
glm::vec2 ApplyDeadZone(glm::vec2 stick, float deadZone) {
    const float length = glm::length(stick);
    // This also catches a zero length, which the division below could not take.
    if (length <= deadZone) return glm::vec2(0.0f);
    // With a dead zone of 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. A diagonal longer
    // than 1 is capped at 1.
    const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return stick / length * scaled;
}

}  // namespace

void InputState::Clear() {
    // The mouse-as-touch switch is a setting and not input, so it outlives the reset.
    const bool keepMouseAsTouch = mouseAsTouch;
    *this = InputState();
    mouseAsTouch = keepMouseAsTouch;
}

const Touch* InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount) return nullptr;
    return &touches[static_cast<std::size_t>(index)].touch;
}

const Touch* InputState::FindTouch(int fingerId) const {
    for (int i = 0; i < touchCount; ++i)
        if (touches[static_cast<std::size_t>(i)].touch.fingerId == fingerId)
            return &touches[static_cast<std::size_t>(i)].touch;
    return nullptr;
}

int InputState::LowestFreeFingerId() const {
    // Touches with ids 0 and 2 give 1. The loop ends because a finite list cannot use up every id.
    for (int id = 0;; ++id) {
        bool used = false;
        for (int i = 0; i < touchCount && !used; ++i)
            used = touches[static_cast<std::size_t>(i)].touch.fingerId == id;
        if (!used) return id;
    }
}

void InputState::Advance(const RawInputFrame& next) {
    // Must run before `raw` is overwritten, or the up and down edges would compare the new frame
    // with itself.
    previousMouseButtons = raw.mouseButtons;
    previousKeysHeld = raw.keysHeld;
    raw = next;
    // The loops below index arrays by this count, so it is forced into their range.
    raw.contactCount = std::clamp(raw.contactCount, 0, RawInputFrame::kMaxContacts);
    // keysPressed adds keys tapped and released between two frames, which never show up as held.
    keysDown = (raw.keysHeld & ~previousKeysHeld) | raw.keysPressed;
    ++frameCount;

    // Touches that ended or were cancelled last frame leave the list.
    int kept = 0;
    // A finished touch stays listed for exactly one frame, so the game can see its final phase.
    for (int i = 0; i < touchCount; ++i) {
        const Tracked& t = touches[static_cast<std::size_t>(i)];
        if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled)
            touches[static_cast<std::size_t>(kept++)] = t;
    }
    touchCount = kept;

    // This frame's contacts: the device's fingers, then the mouse standing in for one.
    std::array<RawContact, RawInputFrame::kMaxContacts + 1> contacts{};
    int contactCount = 0;
    for (int i = 0; i < raw.contactCount; ++i)
        contacts[static_cast<std::size_t>(contactCount++)] = raw.contacts[static_cast<std::size_t>(i)];
    // When the button is released this contact is missing, and the matching below ends the touch
    // like a lifted finger.
    if (mouseAsTouch && (raw.mouseButtons & 1u))
        contacts[static_cast<std::size_t>(contactCount++)] =
            RawContact{kMouseSourceId, raw.mousePosition, false};

    std::array<bool, RawInputFrame::kMaxContacts + 1> matched{};
    for (int i = 0; i < touchCount; ++i) {
        Tracked& t = touches[static_cast<std::size_t>(i)];
        int found = -1;
        for (int c = 0; c < contactCount && found < 0; ++c)
            if (!matched[static_cast<std::size_t>(c)] &&
                contacts[static_cast<std::size_t>(c)].sourceId == t.sourceId)
                found = c;
        // A missing contact means the finger lifted; the touch keeps its last known position.
        if (found < 0) {
            t.touch.phase = TouchPhase::Ended;
            t.touch.deltaPosition = glm::vec2(0.0f);
            continue;
        }
        matched[static_cast<std::size_t>(found)] = true;
        const RawContact& c = contacts[static_cast<std::size_t>(found)];
        // The delta has to be taken before the stored position is replaced.
        t.touch.deltaPosition = c.position - t.touch.position;
        t.touch.position = c.position;
        if (c.canceled)
            t.touch.phase = TouchPhase::Canceled;
        else
            t.touch.phase =
                t.touch.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    // Touches that ended this frame still occupy slots. If the list is full, a contact left over
    // here starts its touch on a later frame, provided it is still reported.
    for (int c = 0; c < contactCount && touchCount < kMaxTouches; ++c) {
        const RawContact& contact = contacts[static_cast<std::size_t>(c)];
        if (matched[static_cast<std::size_t>(c)] || contact.canceled) continue;
        Tracked& t = touches[static_cast<std::size_t>(touchCount)];
        t.sourceId = contact.sourceId;
        // Called before touchCount grows, so the stale id in the new slot is not searched. Ids of
        // touches ending this frame still count as used.
        t.touch.fingerId = LowestFreeFingerId();
        t.touch.phase = TouchPhase::Began;
        t.touch.position = contact.position;
        t.touch.deltaPosition = glm::vec2(0.0f);
        ++touchCount;
    }

    glm::vec2 keys(0.0f);
    if (GetKey(Key::D) || GetKey(Key::Right)) keys.x += 1.0f;
    if (GetKey(Key::A) || GetKey(Key::Left)) keys.x -= 1.0f;
    if (GetKey(Key::W) || GetKey(Key::Up)) keys.y += 1.0f;
    if (GetKey(Key::S) || GetKey(Key::Down)) keys.y -= 1.0f;
    // Opposite keys cancel to zero, which cannot be normalized. W with D gives about (0.71, 0.71),
    // so diagonals are no faster.
    if (keys != glm::vec2(0.0f)) keys = glm::normalize(keys);
    const glm::vec2 pad = raw.padConnected ? ApplyDeadZone(raw.padStick, kStickDeadZone) : glm::vec2(0.0f);
    steering = keys + pad;
    const float length = glm::length(steering);
    // Keyboard and stick add up: both fully right give length 2, scaled back to 1.
    if (length > 1.0f) steering /= length;
}

}  // namespace vantora
