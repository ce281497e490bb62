// A steady frame of drawing allocates nothing: gathering, sorting, particles and fan
// rebuilds of unchanged size reuse their storage. Counts every operator new in this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Models.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "tests/support/TestScene.h"

// The replacements below pair malloc with free; GCC's check cannot see through that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace vantora;
using namespace vantora::testing_support;

namespace {
// Touches everything it is handed, as a real back end would, without keeping anything.
struct CountingBackend : RenderBackend {
    long calls = 0, billboards = 0, quads = 0, lines = 0;
    bool IsNull() const override { return false; }
    void BeginFrame(int, int, const Viewport&) override {}
    void DrawView(const ViewSetup&, std::span<const DrawCall> o, std::span<const DrawCall> t,
                  std::span<const ParticleBatch> p, std::span<const LineSegment> l) override {
        calls += long(o.size() + t.size());
        lines += long(l.size());
        for (auto& b : p) billboards += long(b.particles.size());
    }
    void DrawUi(const UiDrawList& l) override { quads += long(l.quads.size()); }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void EndFrame() override {}
};
}  // namespace

TEST(SteadyFrame, DrawingAllocatesNothing) {
    World world;
    CountingBackend backend;
    RenderSystem rs(world, backend);
    UiDrawList ui;
    ui.quads.push_back({0, 0, 100, 100});
    rs.SetUiDrawList(&ui);
    TopDownCamera(world, {0, 0, 0}, 20, 50);
    std::vector<Mesh*> fans;
    for (int i = 0; i < 6; ++i) {
        GameObject* g = Models::Build(i % 2 ? "guard_pistol" : "ninja");
        g->GetTransform().SetPosition({float(i) * 2 - 5, 0, 0});
        fans.push_back(
            AddFan(world, g->GetTransform(), Color::Green(), 90, 5).GetComponent<MeshFilter>()->GetMesh());
    }
    Models::Build("wall");
    world.CreateGameObject("Circle").AddComponent<SpriteRenderer>().SetTexture(
        SpriteRenderer::CircleTexture());
    auto& sparks =
        world.CreateGameObject("Sparks").AddComponent<ParticleSystem>(ParticlePresets::JamSparks());
    sparks.Play();

    auto frame = [&](int f) {
        for (std::size_t i = 0; i < fans.size(); ++i)
            BuildFan(*fans[i], 90, 4.0f + float((f + int(i)) % 3), 91);
        sparks.Simulate(1.0f / 60);
        for (int k = 0; k < 4; ++k) rs.DrawLine({float(k), 0, 0}, {float(k), 0, 1}, Color::Green());
        rs.Render();
        rs.EndOfFrame();
    };
    for (int f = 0; f < 10; ++f) frame(f);  // storage grows to its working size
    gAllocations = 0;
    gCounting = true;
    for (int f = 10; f < 130; ++f) frame(f);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(backend.calls, 120 * 6 * 10);  // the frames did draw
    EXPECT_GT(backend.billboards, 0);
    EXPECT_EQ(backend.quads, 130);
    EXPECT_EQ(backend.lines, 130 * 4);
}
