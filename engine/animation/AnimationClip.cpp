/*
 * Evaluates keyframed tracks, maps play time to clip time and builds clips by hand. AddTrack and
 * AddEvent append in call order, and Finish then sorts by time, which the search in Evaluate
 * depends on.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace vantora {

Vector3 AnimationTrack::Evaluate(float time) const {
    // The neutral value: scales multiply the rest pose, the others are added to or turned from it.
    if (keys.empty()) return property == Property::LocalScale ? Vector3(1.0f) : Vector3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so both `next`
    // and the key before it exist.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (interpolation == Interpolation::Step) return a.value;
    float u = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0f;
    // Eases in and out of each key: u = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
    if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return a.value + (b.value - a.value) * u;
}

float AnimationClip::LocalTime(float playTime) const {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(playTime, 0.0f, length);
    const float t = std::fmod(playTime, length);
    // fmod keeps the sign of the play time: -0.5 in a clip of length 2 becomes 1.5.
    return t < 0.0f ? t + length : t;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimationTrack::Property property,
                                        std::vector<AnimationTrack::Key> keys,
                                        AnimationTrack::Interpolation interpolation) {
    AnimationTrack track;
    track.path = std::move(path);
    track.property = property;
    track.interpolation = interpolation;
    track.keys = std::move(keys);
    tracks.push_back(std::move(track));
    // The reference may dangle after the next AddTrack, since the vector can reallocate.
    return tracks.back();
}

void AnimationClip::AddEvent(float time, std::string functionName) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    events.push_back(std::move(e));
}

void AnimationClip::Finish() {
    for (AnimationTrack& t : tracks)
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

}  // namespace vantora
