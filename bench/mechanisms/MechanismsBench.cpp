// One headless frame of a level full of mechanisms: 20 laser gates (half of them patrolling),
// 10 locked doors and 10 power buttons from the shipped templates, and a ninja that walks back
// and forth through the gates' beams (and past the doors and buttons, out of their reach).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/mechanisms/LaserGate.h"
#include "game/mechanisms/PowerButton.h"
#include "game/player/PlayerController.h"
#include "tests/support/CountingAllocator.h"

using namespace vantora;
using namespace vantora::game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 4.0f;  // metres between mechanisms along a row
constexpr int kPerRow = 10;

// Walks the ninja along x at 4 m/s between the ends of the gate rows, one row after the other.
struct Walker : Component {
    float x = -2;
    float direction = 1;
    int row = 0;
    void Update() override {
        x += direction * 4.0f * Time::DeltaTime();
        if (x > kPerRow * kSpacing || x < -2) {
            direction = -direction;
            row = 1 - row;
        }
        GetTransform().SetPosition({x, 0.9f, row * kSpacing});
    }
};

void BM_MechanismsFrame(benchmark::State& state) {
    auto world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    world->AddSystem<AudioSystem>();
    AssetDatabase* db = &world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets").Database();
    // Rows: z = 0 still gates, z = 4 patrolling gates, z = 8 doors, z = 12 buttons.
    const char* rows[] = {"templates/mechanisms/laser-gate", "templates/mechanisms/laser-gate-patrol",
                          "templates/mechanisms/door", "templates/mechanisms/power-button"};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < kPerRow; ++i) {
            GameObject* g = db->Instantiate(rows[r], nullptr, *world);
            if (!g) {
                state.SkipWithError("a template did not load");
                return;
            }
            g->GetTransform().SetPosition({i * kSpacing + 1.0f, 0, r * kSpacing});
        }
    GameObject& ninja = world->CreateGameObjectDeferred("Ninja");
    ninja.SetLayer(Layers::NameToLayer("Player"));
    Rigidbody& body = ninja.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    ninja.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
    PlayerController& player = ninja.AddComponent<PlayerController>();
    player.healthPoints = 1 << 30;  // the beams never wear it down
    ninja.AddComponent<Walker>();
    world->ActivateDeferred(ninja);
    // Two full passes first, so every gate has met the ninja and every list has its size.
    for (int i = 0; i < 1400; ++i) world->Step(kFrame);

    const int hpBefore = player.HealthPoints();
    const long allocationsBefore = vantora::test::AllocationCount();
    for (auto _ : state) world->Step(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    state.counters["beam_ticks_per_s"] = static_cast<double>(hpBefore - player.HealthPoints()) / 10.0 /
                                         (static_cast<double>(state.iterations()) * kFrame);
    int gates = 0, buttonsOn = 0;
    for (LaserGate* g : world->FindObjectsOfType<LaserGate>()) gates += g->Active();
    for (PowerButton* b : world->FindObjectsOfType<PowerButton>())
        buttonsOn += b->currentState == PowerButton::State::on;
    state.counters["gates_on"] = gates;
    state.counters["buttons_on"] = buttonsOn;
    world.reset();
}
BENCHMARK(BM_MechanismsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
