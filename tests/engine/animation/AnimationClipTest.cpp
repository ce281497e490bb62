#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace vantora {
namespace {

struct EventCase {
    const char* name;
    float length;
    bool loop;
    std::vector<std::pair<float, const char*>> events;
    float dt;
    int frames;
    std::vector<std::pair<int, std::string>> expected;  // (frame, event) in firing order
};

class ClipEvents : public ::testing::TestWithParam<EventCase> {};

// Steps a clip's play time on a fixed clock, as a state does, and records which frame fires what.
TEST_P(ClipEvents, FireOnceAtTheirTimes) {
    const EventCase& c = GetParam();
    AnimationClip clip;
    clip.length = c.length;
    clip.loop = c.loop;
    for (const auto& [t, n] : c.events) clip.AddEvent(t, n);
    clip.Finish();
    std::vector<std::pair<int, std::string>> fired;
    float time = 0.0f;
    for (int frame = 1; frame <= c.frames; ++frame) {
        const float from = time;
        time += c.dt;
        clip.ForEachEvent(from, time, frame == 1,
                          [&](const AnimationEvent& e) { fired.emplace_back(frame, e.functionName); });
    }
    EXPECT_EQ(fired, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEvents,
                         ::testing::Values(
                             // The start event fires on the first step; 0.25 falls in the frame (0.2, 0.3].
                             EventCase{"WalkSteps",
                                       1.0f,
                                       true,
                                       {{0.0f, "Footstep"}, {0.25f, "Step"}, {0.5f, "Footstep"}},
                                       0.125f,
                                       8,
                                       {{1, "Footstep"}, {2, "Step"}, {4, "Footstep"}, {8, "Footstep"}}},
                             // Several loops in one long frame fire every passed event of every loop.
                             EventCase{"LongFrameWraps",
                                       0.5f,
                                       true,
                                       {{0.1f, "Shoot"}},
                                       1.2f,
                                       1,
                                       {{1, "Shoot"}, {1, "Shoot"}, {1, "Shoot"}}},
                             // A clip that does not loop fires its end event once and nothing after.
                             EventCase{
                                 "OnceToTheEnd", 0.5f, false, {{0.5f, "TurnOff"}}, 0.2f, 6, {{3, "TurnOff"}}},
                             EventCase{"NoEventsNoCalls", 1.0f, true, {}, 0.1f, 20, {}}),
                         [](const auto& test) { return test.param.name; });

TEST(AnimationTrack, InterpolatesBetweenKeysAndHoldsOutside) {
    AnimationTrack t;
    t.keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 20, 0}}, {2.0f, {10, 20, 30}}};
    struct Row {
        AnimationTrack::Interpolation mode;
        float time;
        Vector3 value;
    };
    const Row rows[] = {
        {AnimationTrack::Interpolation::Linear, 0.25f, {2.5f, 5, 0}},
        {AnimationTrack::Interpolation::Smooth, 0.25f, {1.5625f, 3.125f, 0}},  // 3u^2 - 2u^3 at u = 0.25
        {AnimationTrack::Interpolation::Smooth, 0.5f, {5, 10, 0}},
        {AnimationTrack::Interpolation::Step, 1.5f, {10, 20, 0}},
        {AnimationTrack::Interpolation::Linear, -1.0f, {0, 0, 0}},
        {AnimationTrack::Interpolation::Linear, 5.0f, {10, 20, 30}},
    };
    for (const Row& r : rows) {
        t.interpolation = r.mode;
        const Vector3 v = t.Evaluate(r.time);
        EXPECT_NEAR(v.x, r.value.x, 1e-4f) << r.time;
        EXPECT_NEAR(v.y, r.value.y, 1e-4f) << r.time;
        EXPECT_NEAR(v.z, r.value.z, 1e-4f) << r.time;
    }
}

}  // namespace
}  // namespace vantora
