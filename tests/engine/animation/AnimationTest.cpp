/*
 * Plays clips through the Animation component inside a stepped World and checks the pose, the play
 * state and the events that come out. The fixture builds a door with a child panel that the clip
 * moves, and a receiver on the door that records event names. Clip values are offsets from the
 * pose an object had at rest, so the expected positions are rest plus offset. Time moves only
 * through World::Step, which makes the results exact for a given number of steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationReceivers.h"
#include "engine/animation/PropAnimation.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// Sits on the same object as the Animation and keeps event names in the order they arrive.
struct DoorReceiver : Component, AnimationEventReceiver {
    std::vector<std::string> events;
    void OnAnimationEvent(const AnimationEvent& e) override { events.push_back(e.functionName); }
};

// Moves the child named Panel by 2 along x in half a second. The event lies exactly on the end, so
// it also tests that the last moment of a clip is not skipped.
std::shared_ptr<const AnimationClip> SlideOpen() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "open";
    clip->length = 0.5f;
    clip->AddTrack("Panel", AnimationTrack::Property::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {2, 0, 0}}},
                   AnimationTrack::Interpolation::Linear);
    clip->AddEvent(0.5f, "Opened");
    clip->Finish();
    return clip;
}

std::shared_ptr<const AnimationClip> Ring() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "ring";
    clip->length = 0.4f;
    clip->loop = true;
    // The first and last keys are equal, so the loop wraps without a jump.
    clip->AddTrack("", AnimationTrack::Property::LocalRotation,
                   {{0, {0, 0, -20}}, {0.2f, {0, 0, 20}}, {0.4f, {0, 0, -20}}});
    clip->Finish();
    return clip;
}

// The world is declared first because the references below are made from it, and the door comes
// before the panel that hangs under it.
struct DoorFixture : ::testing::Test {
    World world;
    GameObject& door = world.CreateGameObject("Door");
    GameObject& panel = world.CreateGameObject("Panel", &door.GetTransform());
    Animation& animation = door.AddComponent<Animation>();
    DoorReceiver& receiver = door.AddComponent<DoorReceiver>();
    DoorFixture() {
        // A rest position other than zero tells offsets from absolute values: the open panel must
        // end at 3, not at 2.
        panel.GetTransform().SetLocalPosition({1, 0, 0});
        animation.SetClip(SlideOpen());
        animation.AddClip(Ring());
    }
};

TEST_F(DoorFixture, ClipPlaysToItsEndHoldsThePoseAndStops) {
    EXPECT_FALSE(animation.IsPlaying());
    ASSERT_TRUE(animation.Play());
    std::vector<bool> playing;
    for (int i = 0; i < 7; ++i) {
        world.Step(0.1f);
        playing.push_back(animation.IsPlaying("open"));
    }
    // The fifth step reaches 0.5 s and ends the clip, so IsPlaying is already false after that
    // step; the two further steps must not fire the event again.
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, false, false, false}));
    EXPECT_EQ(receiver.events, std::vector<std::string>{"Opened"});
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, 3.0f, 1e-5f);  // rest 1 + 2

    // Playing again starts from the rest pose, not from where the last play ended.
    animation.Play("open");
    world.Step(0.1f);
    // A fifth of the way: 1 + 0.2 * 2. Starting from the last pose would give 3.4.
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, 1.4f, 1e-5f);
    animation.Stop();
    world.Step(0.1f);
    EXPECT_NEAR(panel.GetTransform().LocalPosition().x, 1.4f, 1e-5f);  // a stop keeps the pose
}

TEST_F(DoorFixture, LoopingClipRunsUntilStoppedAndClipsReplaceEachOther) {
    ASSERT_TRUE(animation.Play("ring"));
    // One second, which is two and a half rounds of the 0.4 s clip.
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_TRUE(animation.IsPlaying("ring"));
    EXPECT_FALSE(animation.IsPlaying("open"));
    animation.Play("open");  // one clip at a time
    EXPECT_FALSE(animation.IsPlaying("ring"));
    animation.Stop("ring");  // not playing: no effect
    EXPECT_TRUE(animation.IsPlaying("open"));
    // An unknown name is refused and leaves the running clip alone.
    EXPECT_FALSE(animation.Play("swing"));
    EXPECT_TRUE(animation.IsPlaying("open"));
}

TEST_F(DoorFixture, DisabledComponentDoesNotAdvanceAndAutoPlayStartsOnEnable) {
    animation.Play("open");
    animation.SetEnabled(false);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_TRUE(animation.IsPlaying("open"));
    EXPECT_FLOAT_EQ(animation.Time(), 0.0f);
    // Clears the earlier play, so that what runs after enabling can only have been started by the
    // automatic play.
    animation.Stop();
    animation.SetPlayAutomatically(true);
    animation.SetEnabled(true);
    // No step lies between, so the start happens within SetEnabled itself.
    EXPECT_TRUE(animation.IsPlaying("open"));
}

TEST(PropAnimation, ClipsEndWhereThePropsBelong) {
    World world;
    struct Row {
        std::shared_ptr<const AnimationClip> clip;
        Vector3 endOffset;
        Vector3 endScale;
    };
    const Row rows[] = {{PropAnimation::DoorOpen(), {-1, 0, 0}, {1, 1, 1}},
                        {PropAnimation::ButtonPress(), {0, -0.05f, 0}, {1, 1, 1}},
                        {PropAnimation::KeyUnlock(), {0, 0, 0}, {0, 0, 0}}};
    for (const Row& r : rows) {
        GameObject& prop = world.CreateGameObject(r.clip->name);
        prop.GetTransform().SetLocalPosition({5, 0, 5});
        auto& animation = prop.AddComponent<Animation>();
        auto& receiver = prop.AddComponent<DoorReceiver>();
        animation.SetClip(r.clip);
        animation.Play();
        // The limit of 60 steps, 1.2 s, turns a clip that never ends into a failed check instead
        // of a hang.
        for (int i = 0; i < 60 && animation.IsPlaying(); ++i) world.Step(0.02f);
        EXPECT_FALSE(animation.IsPlaying()) << r.clip->name;
        // Taking away the start position leaves the offset that the clip added.
        const Vector3 p = prop.GetTransform().LocalPosition() - Vector3(5, 0, 5);
        EXPECT_LT(glm::length(p - r.endOffset), 1e-4f) << r.clip->name;
        EXPECT_LT(glm::length(prop.GetTransform().LocalScale() - r.endScale), 1e-4f) << r.clip->name;
        // Only the key's clip sends an event; the other two must send none.
        EXPECT_EQ(receiver.events, r.clip->name == std::string("key_unlock")
                                       ? std::vector<std::string>{"TurnOff"}
                                       : std::vector<std::string>{});
    }
    GameObject& bell = world.CreateGameObject("bell");
    auto& ring = bell.AddComponent<Animation>();
    ring.SetClip(PropAnimation::BellRing());
    ring.Play();
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
        // The rotation angle has no sign, so swings to both sides count towards the widest one.
        widest = std::max(widest, glm::degrees(glm::angle(bell.GetTransform().LocalRotation())));
    }
    EXPECT_TRUE(ring.IsPlaying("bell_ring"));
    // The tolerance allows for the peak falling between two samples.
    EXPECT_NEAR(widest, 12.0f, 0.5f);
}

TEST_F(DoorFixture, PausedGameFreezesGameTimeClipsOnly) {
    world.GetTime().timeScale = 0.0f;
    animation.Play("open");
    world.Step(0.1f);
    // A time scale of zero holds the clip at its start although the world was stepped.
    EXPECT_FLOAT_EQ(animation.Time(), 0.0f);
    animation.SetUnscaledTime(true);  // a menu's animation runs on while the game is paused
    world.Step(0.1f);
    EXPECT_NEAR(animation.Time(), 0.1f, 1e-6f);
}

}  // namespace
}  // namespace vantora
