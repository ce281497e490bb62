// A busy frame of the presentation systems (input, audio, animation) allocates nothing once warm.
// This program replaces the global allocator to count allocations, so it has no other tests.
#include <gtest/gtest.h>
#include "tests/engine/animation/TestRig.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace {
// Stays off during setup and while the results are checked, so only allocations made inside the
// measured frames are counted.
bool counting = false;
long allocations = 0;

void* Allocate(std::size_t n) {
    if (counting) ++allocations;
    // malloc may return null for a size of 0, which would look like a lack of memory, so at least
    // one byte is requested.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
// Memory from both forms of new comes from malloc in Allocate, so each form of delete has to hand
// it back to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vantora {
namespace {

// A guard's receiver as the game writes it: shots and steps play one-shots.
struct GuardSounds : Component, AnimationEventReceiver {
    // Both clips are made with the component, during setup, so that playing them in a measured
    // frame only uses what already exists.
    std::shared_ptr<AudioClip> shot = AudioClip::CreateSilent("shot", 0.3f);
    std::shared_ptr<AudioClip> step = AudioClip::CreateSilent("step", 0.1f);
    AudioSource* source = nullptr;
    int events = 0;
    // Looked up once and kept for the events. The AudioSource must already be on the object when
    // this runs, which is why the test adds it before this component.
    void Awake() override { source = GetComponent<AudioSource>(); }
    void OnAnimationEvent(const AnimationEvent& e) override {
        ++events;
        source->PlayOneShot(e.functionName == "Shoot" ? shot : step, 0.8f);
    }
};

GameObject& Rig(World& world, int i) {
    return vantora::test::BuildHumanoidRig(world, "Guard " + std::to_string(i));
}

TEST(SteadyFrame, PresentationSystemsAllocateNothing) {
    World world;
    auto script = std::make_unique<ScriptedInputSource>();
    // The script holds 400 frames, more than the 300 steps made below.
    for (int f = 0; f < 400; ++f) {
        RawInputFrame& frame = script->Add();
        frame.screenWidth = 1280;
        frame.screenHeight = 720;
        frame.AddContact(1, {100.0f + static_cast<float>(f % 50), 200.0f});
        // The second finger is down for three frames out of seven, so touches keep beginning and
        // ending, while the first stays down and slides.
        if (f % 7 < 3) frame.AddContact(2, {900, 300});
        frame.SetKey(Key::W, f % 20 < 10);
    }
    InputSystem& input = world.AddSystem<InputSystem>(std::move(script));
    AudioSystem& audio = world.AddSystem<AudioSystem>();
    auto mixer = AudioMixer::Create();
    int events = 0;
    std::vector<GuardSounds*> guards;
    for (int i = 0; i < 20; ++i) {
        GameObject& rig = Rig(world, i);
        auto& source = rig.AddComponent<AudioSource>();
        source.SetOutputAudioMixerGroup(mixer->Group(AudioMixerGroup::Kind::Sfx));
        guards.push_back(&rig.AddComponent<GuardSounds>());
        auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Guard());
        // The different remainders mix the workloads: guard 0 walks with a full hand goal and does
        // not attack, guard 1 stands and attacks without one, guard 2 walks and attacks.
        animator.SetBool("Walking", i % 2 == 0);
        animator.SetBool("Attack", i % 3 != 0);
        animator.SetIKPosition(AvatarIKGoal::RightHand, {0.4f, 1.4f, 0.4f});
        animator.SetIKPositionWeight(AvatarIKGoal::RightHand, i % 4 == 0 ? 1.0f : 0.0f);
        animator.SetLookAtWeight(0.5f);
    }
    GameObject& bell = world.CreateGameObject("Bell");
    auto ring = std::make_shared<AnimationClip>();
    ring->name = "ring";
    ring->loop = true;
    ring->AddTrack("", AnimationTrack::Property::LocalRotation,
                   {{0, {0, 0, -20}}, {0.5f, {0, 0, 20}}, {1, {0, 0, -20}}});
    bell.AddComponent<Animation>().SetClip(ring);
    bell.GetComponent<Animation>()->Play();

    for (int f = 0; f < 100; ++f) world.Step(0.02f);  // warm up: first binds, warnings, pool growth
    int busiest = 0;
    allocations = 0;
    // Switched on after the counter is cleared and off again before the expectations, whose
    // messages may allocate.
    counting = true;
    for (int f = 0; f < 200; ++f) {
        world.Step(0.02f);
        // Alternates between two levels so the mixer has a real change to apply in each frame.
        mixer->SetFloat("sfxVolume", f % 2 ? -10.0f : 0.0f);
        busiest = std::max(busiest, audio.ActiveVoiceCount());
    }
    counting = false;
    // Each guard's count runs from its first event, warm-up frames included.
    for (GuardSounds* g : guards) events += g->events;
    EXPECT_GT(events, 100);  // the frames did real work: steps and shots fired and played
    EXPECT_GT(busiest, 5);
    // Finger 1 is down in every scripted frame, so a count of zero would mean the script never
    // reached the input system and the allocation result proved little.
    EXPECT_GT(input.GetState().TouchCount(), 0);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace vantora
