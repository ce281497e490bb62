// Navigation figures on the 30 x 30 m test level: navmesh build time (bare, and with doors and
// props marked), path query time
// (median and 99th percentile over random start/end pairs), and a frame of 50 agents walking.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/World.h"
#include "tests/support/WallLevel.h"

using namespace vantora;

namespace {
const std::vector<WallBox>& Level() {
    static const auto boxes = testlevel::MakeLevel();
    return boxes;
}
std::vector<Vector3> WalkablePoints(const NavMesh& mesh, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-14.0f, 14.0f);
    std::vector<Vector3> out;
    while (static_cast<int>(out.size()) < n)
        if (auto hit = mesh.Sample({pos(rng), 0, pos(rng)}, 0.5f, 1)) out.push_back(hit->position);
    return out;
}
}  // namespace

static void BM_NavMeshBuild30x30(benchmark::State& state) {
    NavMeshBuildSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    s.cellHeight = 0.1f;
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(Level(), s);
        polys = mesh ? mesh->PolygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuild30x30)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->ArgName("cellSizeCm")
    ->Unit(benchmark::kMillisecond);

// The rebuild a moved prop or a level's doors and props cost: the same level with 10 gates and
// 30 carved props spread over its floor.
static void BM_NavMeshBuildWithVolumes(benchmark::State& state) {
    std::vector<NavMeshVolume> volumes;
    for (int i = 0; i < 40; ++i) {
        const float x = -12.0f + static_cast<float>(i % 8) * 3.4f,
                    z = -12.0f + static_cast<float>(i / 8) * 6.0f;
        volumes.push_back({{{x, 0.5f, z}, {0.5f, 0.5f, 0.5f}, 0}, i < 10, true});
    }
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(Level(), NavMeshBuildSettings{}, nullptr, volumes);
        polys = mesh ? mesh->PolygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuildWithVolumes)->Unit(benchmark::kMillisecond);

static void BM_PathQuery(benchmark::State& state) {
    auto mesh = NavMesh::Build(Level(), NavMeshBuildSettings{});
    const auto a = WalkablePoints(*mesh, 512, 1), b = WalkablePoints(*mesh, 512, 2);
    std::vector<Vector3> corners;
    corners.reserve(64);
    std::vector<double> us;
    us.reserve(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(mesh->FindPath(a[i & 511], b[(i * 7) & 511], corners));
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        ++i;
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
}
BENCHMARK(BM_PathQuery);

// One 60 Hz frame of a world with 50 walking agents (paths already planned; each agent
// re-plans to a new random point when it arrives, through the queue).
static void BM_FiftyAgentsFrame(benchmark::State& state) {
    World world;
    NavigationSystem& nav = NavigationSystem::Get(world);
    nav.BuildNavMesh(Level(), NavMeshBuildSettings{});
    const auto points = WalkablePoints(*nav.GetNavMesh(), 512, 3);
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k < 50; ++k) {
        GameObject& g = world.CreateGameObject("agent");
        g.GetTransform().SetPosition(points[static_cast<std::size_t>(k)]);
        agents.push_back(&g.AddComponent<NavMeshAgent>());
        agents.back()->SetDestination(points[static_cast<std::size_t>(k + 100)]);
    }
    for (int f = 0; f < 5; ++f) world.Step(1.0f / 60);
    std::size_t next = 200;
    for (auto _ : state) {
        for (NavMeshAgent* a : agents)
            if (!a->PathPending() && a->RemainingDistance() < 0.1f) a->SetDestination(points[next++ & 511]);
        world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_FiftyAgentsFrame)->Unit(benchmark::kMicrosecond);

// An alarm: 50 agents get new destinations in one frame. Reports how many frames until
// every path is in, and the time frames spent on paths (budget 1 ms): median, 99th
// percentile and the worst (which includes any preemption of the process).
static void BM_AlarmBurst50(benchmark::State& state) {
    World world;
    NavigationSystem& nav = NavigationSystem::Get(world);
    nav.BuildNavMesh(Level(), NavMeshBuildSettings{});
    const auto points = WalkablePoints(*nav.GetNavMesh(), 512, 4);
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k < 50; ++k) {
        GameObject& g = world.CreateGameObject("agent");
        g.GetTransform().SetPosition(points[static_cast<std::size_t>(k)]);
        agents.push_back(&g.AddComponent<NavMeshAgent>());
    }
    world.Step(1.0f / 60);
    int worstFrames = 0;
    std::vector<double> frameUs;
    std::size_t next = 100;
    for (auto _ : state) {
        for (NavMeshAgent* a : agents) a->SetDestination(points[next++ & 511]);
        int frames = 0;
        while (nav.QueuedRequests() > 0) {
            world.Step(1.0f / 60);
            frameUs.push_back(nav.LastProcessMicroseconds());
            ++frames;
        }
        worstFrames = std::max(worstFrames, frames);
    }
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["frames_to_all_paths"] = worstFrames;
    state.counters["frame_path_us_p50"] = frameUs[frameUs.size() / 2];
    state.counters["frame_path_us_p99"] = frameUs[frameUs.size() * 99 / 100];
    state.counters["frame_path_us_max"] = frameUs.back();
}
BENCHMARK(BM_AlarmBurst50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
