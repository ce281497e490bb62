// The exit pad lifts a loose body that drops onto it and switches it off a second later, but
// leaves the ninja, guards and kinematic bodies alone; the ninja reaching it plays its sound.
// The rotator turns by its speed per second, whatever the frame rate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "game/mechanisms/Exit.h"
#include "game/mechanisms/Rotator.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace vantora::game::testing {
namespace {

class ExitTest : public MechanismsTest {
  protected:
    void SetUp() override {
        MechanismsTest::SetUp();
        GameObject& pad = world->CreateGameObjectDeferred("Exit");
        pad.SetLayer(Layers::NameToLayer("Exit"));
        auto& box = pad.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({1, 2, 1});
        box.SetCenter({0, 1, 0});
        AudioSource& sound = pad.AddComponent<AudioSource>();
        sound.SetClip(AudioClip::CreateSilent("teleport", 0.5f));
        exit = &pad.AddComponent<Exit>();
        exit->teleportSound.Reset(&sound);
        world->ActivateDeferred(pad);
    }
    // A body 3 m above the pad that falls onto it.
    Rigidbody& Falling(const char* layer, bool kinematic = false) {
        GameObject& g = world->CreateGameObject("Loose");
        g.SetLayer(Layers::NameToLayer(layer));
        g.GetTransform().SetPosition({0, 4, 0});
        g.AddComponent<BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
        Rigidbody& rb = g.AddComponent<Rigidbody>();
        rb.mass = 3;
        rb.isKinematic = kinematic;
        return rb;
    }
    Exit* exit = nullptr;
};

TEST_F(ExitTest, ALooseBodyIsLiftedAwayAndSwitchedOffOneSecondLater) {
    Rigidbody& body = Falling("Default");
    float before = 0;
    int frames = 0;
    while (body.Velocity().y <= 0 && frames < 100) {
        before = body.Velocity().y;
        Step();
        ++frames;
    }
    ASSERT_LT(frames, 100) << "it never reached the pad";
    EXPECT_LT(before, -1.0f) << "it was falling";
    // A velocity change of 50 m/s up whatever the mass, on top of the fall (gravity is off from then).
    EXPECT_NEAR(body.Velocity().y, before + Exit::kLiftSpeed, 0.5f);
    EXPECT_FALSE(body.useGravity);
    EXPECT_EQ(body.constraints & kFreezeRotation, static_cast<std::uint32_t>(kFreezeRotation));
    EXPECT_TRUE(exit->teleportSound->IsPlaying());
    StepSeconds(0.9f);
    EXPECT_TRUE(body.GetGameObject().ActiveSelf()) << "still flying";
    EXPECT_GT(body.GetTransform().Position().y, 20.0f);
    StepSeconds(0.2f);
    EXPECT_FALSE(body.GetGameObject().ActiveSelf()) << "gone a second after the lift";
}

TEST_F(ExitTest, TheNinjaGuardsAndKinematicBodiesAreLeftAlone) {
    struct Row {
        const char* layer;
        bool kinematic;
    };
    const Row rows[] = {{"Player", false}, {"Enemy", false}, {"Bullet", true}};
    for (const Row& row : rows) {
        SetUp();
        Rigidbody& body = Falling(row.layer, row.kinematic);
        if (row.kinematic) body.GetTransform().SetPosition({0, 0.5f, 0});  // sits in the pad
        StepSeconds(2);
        EXPECT_TRUE(body.GetGameObject().ActiveSelf()) << row.layer;
        EXPECT_LE(body.Velocity().y, 0.0f) << row.layer << ": not lifted";
        EXPECT_FALSE(exit->teleportSound->IsPlaying()) << row.layer;
    }
}

TEST_F(ExitTest, TheNinjaReachingTheExitPlaysItsSound) {
    PlayerController& ninja = Ninja({5, 1, 0});
    Step();
    ASSERT_FALSE(exit->teleportSound->IsPlaying());
    ninja.EnterTrigger(exit->GetGameObject());
    EXPECT_TRUE(ninja.GameOver());
    EXPECT_TRUE(exit->teleportSound->IsPlaying());
}

class RotatorTest : public MechanismsTest {};

TEST_F(RotatorTest, TurnsItsSpeedPerSecondAboutItsOwnUpAxisAtAnyFrameRate) {
    // One second at 60 and at 30 frames a second (battery mode) turns the same 45 degrees.
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SetUp();
        GameObject& holder = world->CreateGameObject("Holder");
        holder.GetTransform().SetLocalEulerAngles({0, 0, 90});  // lying on its side
        GameObject& g = world->CreateGameObject("Spinner", &holder.GetTransform());
        g.GetTransform().SetLocalEulerAngles({30, 0, 0});
        const Vector3 up = g.GetTransform().Up();
        const Quaternion start = g.GetTransform().LocalRotation();
        g.AddComponent<Rotator>().rotationSpeed = 45;
        const int frames = static_cast<int>(std::lround(1.0f / frame));
        for (int i = 0; i < frames; ++i) world->Step(frame);
        const Vector3 turnedUp = g.GetTransform().Up();
        EXPECT_NEAR(glm::length(turnedUp - up), 0.0f, 1e-4f) << "its up axis stays put";
        const Quaternion turned = glm::inverse(start) * g.GetTransform().LocalRotation();
        EXPECT_NEAR(YawOf(turned), 45.0f, 0.05f) << "one second at " << frame << " s a frame";
    }
}

}  // namespace
}  // namespace vantora::game::testing
