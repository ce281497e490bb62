// Per-frame costs of the presentation systems: posing guards, deriving input.
#include <benchmark/benchmark.h>

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAnimation.h"
#include "engine/input/InputState.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

GameObject& Rig(World& world) {
    GameObject& root = world.CreateGameObject("Guard");
    auto add = [&](const char* n, GameObject& parent, Vector3 p) -> GameObject& {
        GameObject& g = world.CreateGameObject(n, &parent.GetTransform());
        g.GetTransform().SetLocalPosition(p);
        return g;
    };
    GameObject& hips = add("Hips", root, {0, 1, 0});
    GameObject& spine = add("Spine", hips, {0, 0.2f, 0});
    add("Head", spine, {0, 0.45f, 0});
    for (const char* side : {"L", "R"}) {
        const float x = side[0] == 'L' ? -1.0f : 1.0f;
        GameObject& upper = add((std::string("ArmUpper.") + side).c_str(), spine, {0.25f * x, 0.35f, 0});
        GameObject& lower = add((std::string("ArmLower.") + side).c_str(), upper, {0, -0.3f, 0});
        add((std::string("Hand.") + side).c_str(), lower, {0, -0.28f, 0});
        GameObject& leg = add((std::string("LegUpper.") + side).c_str(), hips, {0.1f * x, 0, 0});
        add((std::string("LegLower.") + side).c_str(), leg, {0, -0.45f, 0});
    }
    return root;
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
