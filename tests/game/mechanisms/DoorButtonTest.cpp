// Doors open once for a ninja carrying a key within reach, using the key up, with the closing
// sound 0.7 s after; power buttons switch their mechanism off once, sink and play their sound
// whatever the target, and stop their cables blinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/MaterialAccessorBlinking.h"
#include "game/mechanisms/Door.h"
#include "game/mechanisms/LaserGate.h"
#include "game/mechanisms/PowerButton.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace vantora::game::testing {
namespace {

constexpr Vector3 kDoorPos{0, 0, 0};

// Builds a door by hand, without assets, so that each test knows its clip lengths and leaf size.
// The tests place a ninja, step the world and read the door's state, its leaf and its audio
// source.
class DoorTest : public MechanismsTest {
  protected:
    // A door at `position` with a leaf that blocks, a 0.2 s opening sound and a 1 s closing one.
    Door& MakeDoor(const Vector3& position = kDoorPos) {
        // The root stays deferred until its leaf, audio source and clips are all in place;
        // activating it earlier would start a door that is still half built.
        GameObject& root = world->CreateGameObjectDeferred("Door");
        root.GetTransform().SetPosition(position);
        // Nothing here sets the door's audioSource or myAnimation, yet the tests read both, so the
        // door has to fill them in itself once it is activated.
        root.AddComponent<AudioSource>();
        GameObject& leaf = world->CreateGameObject("Leaf", &root.GetTransform());
        leaf.AddComponent<BoxCollider>().SetSize({1, 2, 0.2f});
        Door& door = root.AddComponent<Door>();
        door.duringOpeningClip = AudioClip::CreateSilent("during", 0.2f);
        door.finishedOpeningClip = AudioClip::CreateSilent("finished", 1.0f);
        world->ActivateDeferred(root);
        return door;
    }
    // Relies on MakeDoor giving the root exactly one child; another child created before the leaf
    // would be returned instead.
    static Transform& Leaf(Door& door) { return *door.GetTransform().GetChild(0); }
};

// The reach is 3 m in a straight line, height included: (2, 0, -2) is 2.83 m away and opens the
// door, while (2, 2, -2) is 3.46 m away and does not, although no single axis exceeds 3.
TEST_F(DoorTest, OpensForANinjaWithAKeyWithinReachAndUsesTheKeyUp) {
    struct Row {
        bool hasKey;
        Vector3 ninja;
        bool opens;
    };
    const Row rows[] = {{false, {1, 0, 0}, false},
                        {true, {3.1f, 0, 0}, false},
                        {true, {0, 3.0f, 0}, true},  // all three axes, bound included
                        {true, {2, 0, -2}, true},
                        {true, {2, 2, -2}, false}};
    for (const Row& row : rows) {
        // A new world for each row, since an opened door and a used key would carry over into the
        // next one.
        SetUp();
        Door& door = MakeDoor();
        PlayerController& ninja = Ninja(row.ninja);
        ninja.SetHasKey(row.hasKey);
        // Long enough for the slide to have ended, so the leaf's position below is its final one.
        StepSeconds(1.5f);
        const std::string what = "ninja at " + std::to_string(row.ninja.x) + ", " +
                                 std::to_string(row.ninja.y) + ", " + std::to_string(row.ninja.z) +
                                 (row.hasKey ? " with" : " without") + " a key";
        EXPECT_EQ(door.isOpen, row.opens) << what;
        // The key survives only where the ninja had one and the door stayed shut.
        EXPECT_EQ(ninja.HasKey(), row.hasKey && !row.opens) << what;
        EXPECT_NEAR(Leaf(door).LocalPosition().x, row.opens ? -1.0f : 0.0f, 1e-4f)
            << what << ": the leaf slides 1 m to the door's left";
    }
}

// Samples one opening at six moments. The 0.2 s opening sound starts after 0.14 s and is over by
// 0.5 s. The 1 s closing sound starts at about 0.7 s, between the samples at 0.66 and 0.76, and so
// still plays at 1.6 s, when the animation has already stopped.
TEST_F(DoorTest, TheLeafSlidesAfterTheDelayAndTheClosingSoundComes0_7sAfterTheKey) {
    Door& door = MakeDoor();
    door.GetTransform().SetYaw(90);  // the leaf slides along the door's own left, whichever way it faces
    PlayerController& ninja = Ninja({0, 0, 2});
    ninja.SetHasKey(true);
    // One frame is enough for the door to notice the key, and that frame is time zero for the rows
    // below.
    Step();
    ASSERT_TRUE(door.isOpen);
    AudioSource& sound = *door.audioSource;
    struct Row {
        float time;  // since the frame the key was used
        bool animating;
        bool sounding;
    };
    const Row rows[] = {{0.14f, false, false}, {0.3f, true, true},  {0.5f, true, false},
                        {0.66f, true, false},  {0.76f, true, true}, {1.6f, false, true}};
    float now = 0;
    for (const Row& row : rows) {
        // The world keeps its own time, so only the difference to the previous row is stepped; the
        // rows must stay in rising order.
        StepSeconds(row.time - now);
        now = row.time;
        EXPECT_EQ(door.myAnimation->IsPlaying(), row.animating) << "at " << row.time << " s";
        EXPECT_EQ(sound.IsPlaying(), row.sounding) << "at " << row.time << " s";
    }
    EXPECT_NEAR(Leaf(door).Position().z, 1.0f, 1e-4f) << "turned 90 degrees, its left is world +z";
    EXPECT_NEAR(Leaf(door).Position().x, 0.0f, 1e-4f);
}

// The ninja stands 1 m from both doors with a single key. Which door takes it is left open, so the
// test only asks that the two states differ.
TEST_F(DoorTest, AKeyOpensOneDoorOnly) {
    Door& first = MakeDoor({0, 0, 0});
    Door& second = MakeDoor({2, 0, 0});
    PlayerController& ninja = Ninja({1, 0, 0});
    ninja.SetHasKey(true);
    StepSeconds(1);
    EXPECT_NE(first.isOpen, second.isOpen) << "exactly one of the two doors in reach opened";
    EXPECT_FALSE(ninja.HasKey());
}

// A mechanism that counts how often it was switched off.
struct Switchable : Component, IDeactivatable {
    // A count and not a flag, so that a second switching off would show up as 2.
    int offs = 0;
    void Deactivate() override { ++offs; }
};

// Wires a button by hand with silent clips and plain materials. The target is passed in, and may
// be null, so the same button can be tried against different kinds of target.
class PowerButtonTest : public MechanismsTest {
  protected:
    // A button at the origin with its cap 0.1 m up, a 0.5 s press sound and `cableCount` blinking cables.
    PowerButton& MakeButton(GameObject* target, int cableCount = 2) {
        GameObject& root = world->CreateGameObjectDeferred("Button");
        AudioSource& source = root.AddComponent<AudioSource>();
        source.SetClip(AudioClip::CreateSilent("press", 0.5f));
        GameObject& cap = world->CreateGameObject("Cap", &root.GetTransform());
        // The root stays at the origin, so the cap's world height equals its local one and can be
        // compared directly with kPressedHeight.
        cap.GetTransform().SetLocalPosition({0, 0.1f, 0});
        PowerButton& button = root.AddComponent<PowerButton>();
        button.button.Reset(&cap);
        button.audioSource.Reset(&source);
        button.target.Reset(target);
        for (int i = 0; i < cableCount; ++i) {
            GameObject& cable = world->CreateGameObject("Cable" + std::to_string(i), &root.GetTransform());
            // Each cable gets a material of its own, so the blink value read from one cable says
            // nothing about another; the test with a missing cable depends on that.
            auto light = std::make_shared<Material>(Material::Shader::Lit, "cable");
            light->SetFloat(MaterialAccessorBlinking::kShaderBlinkProperty, 1);
            cable.AddComponent<MeshRenderer>(light);
            button.cables.emplace_back(cable);
        }
        world->ActivateDeferred(root);
        return button;
    }
    static bool Blinking(GameObject& cable) {
        return cable.GetComponent<MeshRenderer>()->GetMaterial(0)->GetFloat(
                   MaterialAccessorBlinking::kShaderBlinkProperty) > 0.5f;
    }
};

// Each kind runs the same press in a new world. Having no target, or one without anything to
// switch off, must not keep the button from sinking, sounding and stopping its cables.
TEST_F(PowerButtonTest, PressedOnceItSwitchesItsTargetOffSinksAndPlaysWhateverTheTarget) {
    enum class Kind { counting, none, notSwitchable, laserGate, camera };
    const Kind kinds[] = {Kind::counting, Kind::none, Kind::notSwitchable, Kind::laserGate, Kind::camera};
    for (Kind kind : kinds) {
        SetUp();
        GameObject* target = nullptr;
        Switchable* counter = nullptr;
        LaserGate* gate = nullptr;
        SecurityCamera* camera = nullptr;
        if (kind != Kind::none) target = &world->CreateGameObject("Target");
        if (kind == Kind::counting) counter = &target->AddComponent<Switchable>();
        if (kind == Kind::laserGate) {
            gate = &target->AddComponent<LaserGate>();
            // Only the beam is set and the patrol reference stays empty, so switching this gate
            // off has to work without one.
            gate->laser.Reset(&world->CreateGameObject("Beam", &target->GetTransform()));
        }
        if (kind == Kind::camera) {
            GameObject& base = world->CreateGameObject("Base", &target->GetTransform());
            camera = &target->AddComponent<SecurityCamera>();
            camera->rotationAnchor.Reset(&base);
        }
        PowerButton& button = MakeButton(target);
        const int what = static_cast<int>(kind);
        PlayerController& ninja = Ninja({1.05f, 0, 0});  // just out of range
        // Five frames just outside the range show that the button does not go off by itself, which
        // gives the checks after the move their meaning.
        Step(5);
        ASSERT_EQ(button.currentState, PowerButton::State::on) << what;
        ASSERT_FALSE(button.audioSource->IsPlaying()) << what;
        if (camera) {
            ASSERT_FALSE(camera->SweepPaused());
        }

        // 0.6 and 0.8 make a distance of exactly 1, so this also pins down that the bound itself
        // counts as in range.
        ninja.GetTransform().SetPosition({0.6f, 0, 0.8f});  // exactly at range 1
        Step();
        EXPECT_EQ(button.currentState, PowerButton::State::off) << what;
        EXPECT_TRUE(button.audioSource->IsPlaying()) << what;
        for (auto& cable : button.cables) {
            EXPECT_FALSE(Blinking(*cable)) << what;
        }
        if (counter) {
            EXPECT_EQ(counter->offs, 1);
        }
        if (gate) {
            EXPECT_FALSE(gate->laser->ActiveSelf()) << "the beam is off";
        }
        if (camera) {
            EXPECT_EQ(camera->currentState, SecurityCamera::State::dead);
            EXPECT_TRUE(camera->SweepPaused());
        }
        // Catches the cap on its way down: it has left 0.1 but not yet reached kPressedHeight, so
        // it sinks gradually and does not jump. The further 0.3 s lets it arrive.
        StepSeconds(0.15f);
        const float halfway = button.button->GetTransform().Position().y;
        EXPECT_LT(halfway, 0.1f) << what;
        EXPECT_GT(halfway, PowerButton::kPressedHeight) << what;
        StepSeconds(0.3f);
        EXPECT_NEAR(button.button->GetTransform().Position().y, PowerButton::kPressedHeight, 1e-4f) << what;

        // Away and back again: a button works once.
        ninja.GetTransform().SetPosition({5, 0, 0});
        // Also outlasts the 0.5 s press sound, so a source still playing at the end could only
        // mean that it was started again.
        StepSeconds(1);
        ninja.GetTransform().SetPosition({0, 0, 0});
        Step(3);
        EXPECT_EQ(button.currentState, PowerButton::State::off);
        if (counter) {
            EXPECT_EQ(counter->offs, 1) << "switched off once";
        }
        EXPECT_FALSE(button.audioSource->IsPlaying()) << what << ": played once";
    }
}

TEST_F(PowerButtonTest, ACableThatIsGoneEndsTheCableLoopButTheRestStillRuns) {
    std::vector<std::string> warnings;
    // The listener writes into the local vector by reference, so it has to be removed before the
    // test returns.
    const int listener = Log::AddListener([&](Log::Level level, const std::string& line) {
        if (level == Log::Level::Warning && line.find("PowerButton") != std::string::npos)
            warnings.push_back(line);
    });
    GameObject& target = world->CreateGameObject("Target");
    Switchable& counter = target.AddComponent<Switchable>();
    // Three cables leave one on either side of the missing one: the first shows that the loop ran,
    // the last that it stopped.
    PowerButton& button = MakeButton(&target, 3);
    GameObject& first = *button.cables[0];
    GameObject& last = *button.cables[2];
    world->Destroy(*button.cables[1]);
    Ninja({0, 0, 0});
    Step();
    // Removed before the checks, because a failing ASSERT returns at once and would skip a removal
    // placed after it.
    Log::RemoveListener(listener);
    EXPECT_EQ(button.currentState, PowerButton::State::off);
    EXPECT_FALSE(Blinking(first));
    EXPECT_TRUE(Blinking(last)) << "the loop ended at the missing cable";
    // Exactly one warning, which must name both the button object and the field, so that a broken
    // reference can be found from the log.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("PowerButton 'Button'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("cables"), std::string::npos) << warnings[0];
    EXPECT_EQ(counter.offs, 1);
    EXPECT_TRUE(button.audioSource->IsPlaying());
}

}  // namespace
}  // namespace vantora::game::testing
