// Per-frame costs of the presentation systems: posing guards, deriving input.
#include <benchmark/benchmark.h>
#include "tests/engine/animation/TestRig.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAnimation.h"
#include "engine/input/InputState.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

GameObject& Rig(World& world) {
    return vantora::test::BuildHumanoidRig(world, "Guard");
}

// One frame of N guards walking and shooting, two layers each, with look-at and a hand goal.
void BM_GuardAnimatorsFrame(benchmark::State& state) {
    World world;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto& a = Rig(world).AddComponent<Animator>(HumanoidAnimation::Guard());
        a.SetBool("Walking", true);
        a.SetBool("Attack", true);
        a.SetLookAtPosition({3, 1.6f, 3});
        a.SetLookAtWeight(1.0f);
        a.SetIKPosition(AvatarIKGoal::RightHand, {0.4f, 1.4f, 0.4f});
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animators.push_back(&a);
    }
    for (auto _ : state)
        for (Animator* a : animators) a->Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GuardAnimatorsFrame)->Arg(1)->Arg(20)->Arg(100);

// Touch phases and steering for a frame with five fingers down and moving.
void BM_InputStateAdvance(benchmark::State& state) {
    InputState input;
    RawInputFrame frames[2];
    for (int f = 0; f < 2; ++f) {
        frames[f].screenWidth = 1280;
        frames[f].screenHeight = 720;
        for (int i = 0; i < 5; ++i)
            frames[f].AddContact(i, {100.0f * static_cast<float>(i) + static_cast<float>(f), 300});
        frames[f].SetKey(Key::W, true);
        frames[f].padConnected = true;
        frames[f].padStick = {0.5f, 0.5f};
    }
    int f = 0;
    for (auto _ : state) {
        input.Advance(frames[f]);
        f ^= 1;
        benchmark::DoNotOptimize(input.Steering());
    }
}
BENCHMARK(BM_InputStateAdvance);

}  // namespace
}  // namespace vantora

BENCHMARK_MAIN();
