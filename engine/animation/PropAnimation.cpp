/*
 * Makes short clips for props, each built on the first call and shared by later ones. Every
 * function creates a writable clip with Make, adds its tracks, calls Finish and only then stores
 * it as a pointer to const.
 */
#include "engine/animation/PropAnimation.h"

namespace vantora::PropAnimation {

namespace {

using Property = AnimationTrack::Property;
using Interp = AnimationTrack::Interpolation;

std::shared_ptr<AnimationClip> Make(const char* name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}

}  // namespace

// One swing to each side in a third of a second, so three full swings per second. The extremes at
// a quarter and three quarters of the length put the bell upright at the loop's seam.
std::shared_ptr<const AnimationClip> BellRing() {
    static const auto clip = [] {
        auto c = Make("bell_ring", 1.0f / 3.0f, true);
        const float t = c->length;
        c->AddTrack("", Property::LocalRotation,
                    {{0, {0, 0, 0}}, {t * 0.25f, {0, 0, 12}}, {t * 0.75f, {0, 0, -12}}, {t, {0, 0, 0}}});
        c->Finish();
        return std::shared_ptr<const AnimationClip>(c);
    }();
    return clip;
}

// Slides one unit along negative X in one second and does not loop.
std::shared_ptr<const AnimationClip> DoorOpen() {
    static const auto clip = [] {
        auto c = Make("door_open", 1.0f, false);
        c->AddTrack("", Property::LocalPosition, {{0, {0, 0, 0}}, {1, {-1, 0, 0}}});
        c->Finish();
        return std::shared_ptr<const AnimationClip>(c);
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> ButtonPress() {
    static const auto clip = [] {
        auto c = Make("button_press", 0.25f, false);
        c->AddTrack("", Property::LocalPosition, {{0, {0, 0, 0}}, {0.25f, {0, -0.05f, 0}}}, Interp::Linear);
        c->Finish();
        return std::shared_ptr<const AnimationClip>(c);
    }();
    return clip;
}

// The key swells to 1.4 times its size by 0.2 s, then shrinks to nothing while making a half turn.
std::shared_ptr<const AnimationClip> KeyUnlock() {
    static const auto clip = [] {
        auto c = Make("key_unlock", 0.5f, false);
        c->AddTrack("", Property::LocalScale,
                    {{0, {1, 1, 1}}, {0.2f, {1.4f, 1.4f, 1.4f}}, {0.5f, {0, 0, 0}}});
        c->AddTrack("", Property::LocalRotation, {{0, {0, 0, 0}}, {0.5f, {0, 180, 0}}}, Interp::Linear);
        // Placed at the very end, when the scale has reached 0, so a listener reacts only after
        // the key has vanished.
        c->AddEvent(0.5f, "TurnOff");
        c->Finish();
        return std::shared_ptr<const AnimationClip>(c);
    }();
    return clip;
}

}  // namespace vantora::PropAnimation
