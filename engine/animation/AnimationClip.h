#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

// A call a clip makes at a set time: the name of the function to run on the object's receivers
// ("Footstep", "Shoot", "Hit", "TurnOff") and optional parameters.
struct AnimationEvent {
    float time = 0.0f;  // seconds from the clip's start
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
};

// Keyframed motion of one property of one object below the animated root.
//
// Values are relative to the object's rest pose (its local pose when the animation was bound):
// a position is added to the rest position, a rotation (Euler degrees, applied Z, X, Y) follows the
// rest rotation, a scale multiplies the rest scale. So one clip fits rigs and props of any size.
struct AnimationTrack {
    enum class Property { LocalPosition, LocalRotation, LocalScale };
    enum class Interpolation { Linear, Smooth, Step };
    struct Key {
        float time = 0.0f;
        Vector3 value{0.0f};
    };

    std::string path;  // a descendant's name, or a path "a/b" from the root; empty = the root itself
    Property property = Property::LocalRotation;
    Interpolation interpolation = Interpolation::Smooth;
    std::vector<Key> keys;  // sorted by time

    // Value at `time` (clamped to the first and last key).
    Vector3 Evaluate(float time) const;
};

// A named clip: tracks, events, a length and whether it loops.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Local clip time for an unwrapped play time (wraps when looping, else clamps to the length).
    float LocalTime(float playTime) const;
    // Calls `fire(event)` for every event whose time is passed going from play time `from` to `to`
    // (from < t <= to, or from <= t when `includeFrom`), across loop boundaries for looping clips.
    template <typename F>
    void ForEachEvent(float from, float to, bool includeFrom, F&& fire) const;

    // Adds a track and returns it for filling in.
    AnimationTrack& AddTrack(
        std::string path, AnimationTrack::Property property, std::vector<AnimationTrack::Key> keys,
        AnimationTrack::Interpolation interpolation = AnimationTrack::Interpolation::Smooth);
    void AddEvent(float time, std::string functionName);
    // Sorts keys and events; call after building a clip by hand.
    void Finish();
};

template <typename F>
void AnimationClip::ForEachEvent(float from, float to, bool includeFrom, F&& fire) const {
    if (events.empty() || to < from || length <= 0.0f) return;
    if (!loop) {
        to = std::min(to, length);
        for (const AnimationEvent& e : events)
            if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) fire(e);
        return;
    }
    const int firstLoop = static_cast<int>(std::floor(from / length));
    const int lastLoop = static_cast<int>(std::floor(to / length));
    for (int k = firstLoop; k <= lastLoop; ++k)
        for (const AnimationEvent& e : events) {
            const float t = e.time + static_cast<float>(k) * length;
            if ((t > from || (includeFrom && t == from)) && t <= to) fire(e);
        }
}

}  // namespace vantora
