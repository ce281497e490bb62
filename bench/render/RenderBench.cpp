// Frames per second of a busy level on Mesa's software renderer under a private Xvfb:
// 30 jointed characters with weapons, each with a tinted vision fan, walls and floor,
// drawn at 1280x720. One variant keeps the fans, one rebuilds every fan every frame
// (the worst case of the cones' sweep: every mesh re-uploaded).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Models.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "tests/support/TestScene.h"
#include "tests/support/Xvfb.h"

using namespace vantora;
using namespace vantora::testing_support;

namespace {

// A character and the weapon at the same index go together: the brute gets the heavy blade, the
// ninja the sword. BuildLevel picks from both arrays with i % 5, so a change in their length must
// be matched there.
const char* kCharacters[] = {"guard_pistol", "guard_burst", "guard_brute", "guard_pistol", "ninja"};
const char* kWeapons[] = {"pistol", "rifle", "heavy_blade", "shotgun", "sword"};

// Borrowed pointers to what the frame loop changes; nothing here frees them. A Level left empty
// turns both per-frame loops into no-ops.
struct Level {
    std::vector<Mesh*> fans;
    std::vector<Transform*> characters;
};

Level BuildLevel(World& world) {
    Level level;
    Models::Build("floor")->GetTransform().SetLocalScale({40, 1, 24});
    // A ring of wall blocks and a few inner walls.
    for (int i = -9; i <= 9; ++i) {
        // Along the two long sides x runs from -18 to 18 in steps of 2; the next loop closes the
        // short sides at x = -19 and 19.
        for (float z : {-10.0f, 10.0f})
            Models::Build("wall")->GetTransform().SetPosition({float(i) * 2, 0, z});
    }
    for (int i = -4; i <= 4; ++i)
        for (float x : {-19.0f, 19.0f})
            Models::Build("wall")->GetTransform().SetPosition({x, 0, float(i) * 2});
    // The remainders put x in -15..14 and z in -8..7, inside the ring of walls.
    for (const char* prop : {"crate", "table", "plant", "barrel", "barrel", "crate", "door", "bell"})
        Models::Build(prop)->GetTransform().SetPosition(
            {float(std::rand() % 30 - 15), 0, float(std::rand() % 16 - 8)});
    for (int i = 0; i < 30; ++i) {
        // Six columns by five rows: i = 29 gives column 5 and row 4, which is x = 15, z = 7.
        const int col = i % 6, row = i / 6;
        GameObject* c = Models::Build(kCharacters[i % 5]);
        Transform& t = c->GetTransform();
        t.SetPosition({-15.0f + float(col) * 6.0f, 0, -7.0f + float(row) * 3.5f});
        t.SetYaw(float(i) * 37.0f);
        Models::Build(kWeapons[i % 5], t.Find("Hips/Spine/ArmUpper.R/ArmLower.R/Hand.R"));
        GameObject& fan = AddFan(world, t, i % 3 ? Color{0, 1, 0, 0.8f} : Color{1, 0, 0, 0.8f}, 90, 5);
        level.fans.push_back(fan.GetComponent<MeshFilter>()->GetMesh());
        level.characters.push_back(&t);
    }
    return level;
}

void RunFrames(benchmark::State& state, bool rebuildFans, bool empty = false) {
    // The virtual screen is larger than the 1280x720 window, so the whole window fits on it.
    XvfbSession xvfb(1920, 1200);
    if (!xvfb.Ok()) {
        state.SkipWithError(("no Xvfb: " + xvfb.Error()).c_str());
        return;
    }
    WindowSettings ws;
    ws.width = 1280;
    ws.height = 720;
    // Waiting for the display's refresh would cap the frame rate and hide the cost of drawing.
    ws.vsync = false;
    ws.title = "Vantora drawing benchmark";
    Window window(ws);
    if (!window.Valid()) {
        state.SkipWithError(window.Error().c_str());
        return;
    }
    GlRenderer gl(window);
    {
        // The inner block ends the World before gl, window and xvfb go, because its RenderSystem
        // was handed the renderer and the window.
        World world;
        auto& rs = world.AddSystem<RenderSystem>(world, gl, &window);
        rs.Settings().maxAspect = 2.0f;  // draw the whole 1280x720, no bars
        TopDownCamera(world, {0, 0, 0}, 24, 50);
        Level level = empty ? Level{} : BuildLevel(world);
        // Sparks are added in the empty variant too, so their cost is part of its figures.
        auto& sparks =
            world.CreateGameObject("Sparks").AddComponent<ParticleSystem>(ParticlePresets::JamSparks());
        sparks.Play();
        for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);  // first uploads

        int frame = 0;
        for (auto _ : state) {
            ++frame;
            // A character turns one degree per frame from its starting yaw of 37 times its index:
            // number 2 is at 84 degrees in frame 10.
            for (std::size_t i = 0; i < level.characters.size(); ++i)
                level.characters[i]->SetYaw(float(i) * 37.0f + float(frame));
            // The size cycles through 4.5, 5.0 and 5.5, so each fan gets a different shape from
            // one frame to the next. Fan 1 in frame 1 has (1 + 1) % 3 = 2 and gets 5.5.
            if (rebuildFans)
                for (std::size_t i = 0; i < level.fans.size(); ++i)
                    BuildFan(*level.fans[i], 90, 4.5f + 0.5f * float((frame + int(i)) % 3), 91);
            world.Step(1.0f / 60);
            window.PumpEvents();
        }
        // Taken before the optional screenshot, whose extra Step draws another frame. The counters
        // below describe this one last frame, not an average.
        const auto stats = gl.LastFrameStats();
        // VANTORA_BENCH_PNG=path keeps a picture of the measured scene for a look.
        if (const char* png = std::getenv("VANTORA_BENCH_PNG")) {
            rs.RequestScreenshot(png);
            world.Step(1.0f / 60);
        }
        // kIsRate divides the iteration count by the elapsed time, which is wall time because the
        // benchmarks are registered with UseRealTime.
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["uploads"] = stats.meshUploads;
        // The label reports the size really drawn, which shows whether the window got what it
        // asked for.
        int w = 0, h = 0;
        window.DrawableSize(w, h);
        state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
    }
}

void BM_Draw30CharactersAnd30Fans(benchmark::State& state) {
    RunFrames(state, false);
}
void BM_Draw30CharactersAnd30FansRebuiltEveryFrame(benchmark::State& state) {
    RunFrames(state, true);
}

// Clearing and presenting alone, the floor under the other figures.
void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, false, true);
}
}  // namespace

// Mesa's software renderer can draw on worker threads, which the main thread's CPU time would
// miss, so wall time is measured.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Draw30CharactersAnd30Fans)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Draw30CharactersAnd30FansRebuiltEveryFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_MAIN();
