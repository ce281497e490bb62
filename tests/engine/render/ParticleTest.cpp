/*
 * Drives particle systems by hand with fixed time steps and checks how many particles live, where
 * they are and how they look. Most tests start from one plain set of settings with no gravity and
 * no random life or speed, then change only what they examine. Play emits the burst, Simulate
 * moves time on, and AppendBillboards hands out what would be drawn. The last test lets the
 * world's own steps advance the system instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"

using namespace vantora;

namespace {
// Life and speed have no random part, so the tests can work out exact counts and positions. Size
// still varies from particle to particle.
ParticleSettings Simple() {
    ParticleSettings s;
    s.maxParticles = 50;
    s.burstCount = 10;
    s.lifetime = 1.0f;
    s.lifetimeRandom = 0;
    s.speed = 2.0f;
    s.speedRandom = 0;
    s.gravity = {0, 0, 0};
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    s.startSize = 0.4f;
    s.endSize = 0.0f;
    return s;
}
}  // namespace

TEST(ParticleSystem, PlayBurstsStopLetsThemFinishClearEmpties) {
    World world;
    auto& ps = world.CreateGameObject("Blood").AddComponent<ParticleSystem>(Simple());
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    // The burst is there as soon as Play returns, before any time has been simulated.
    EXPECT_EQ(ps.ParticleCount(), 10);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 10);  // stopping ends emission, not the live particles
    EXPECT_TRUE(ps.IsAlive());
    // Together with the 0.5 s above this makes 1.1 s, just past the lifetime.
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.ParticleCount(), 0);  // all past their 1 s lifetime
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.Play();
    // With true, Stop also removes the live particles, unlike the plain Stop above.
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, CapacityBoundsBurstsAndContinuousEmission) {
    World world;
    ParticleSettings s = Simple();
    s.maxParticles = 12;
    s.burstCount = 8;
    s.emissionRate = 10;  // per second
    s.looping = true;
    auto& ps = world.CreateGameObject("Jam").AddComponent<ParticleSystem>(s);
    ps.Play();
    ps.Play();  // a second burst fills up to the cap only
    // Two bursts of 8 would make 16; the cap cuts that to 12.
    EXPECT_EQ(ps.ParticleCount(), 12);
    ps.Clear();
    ps.Simulate(0.25f);  // 2.5 due: 2 now, the half carries over
    EXPECT_EQ(ps.ParticleCount(), 2);
    ps.Simulate(0.25f);
    // Another 2.5 are due, and with the half carried over that makes 3, so 2 + 3 = 5. Dropping the
    // fraction on each step would give 4.
    EXPECT_EQ(ps.ParticleCount(), 5);
    // Not looping: emission ends after `duration` although the system was never stopped.
    s.looping = false;
    s.duration = 0.3f;
    ps.SetSettings(s);
    ps.Play();
    // One step of 0.4 s runs past the 0.3 s duration.
    ps.Simulate(0.4f);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystem, MotionColourAndSizeOverLife) {
    World world;
    ParticleSettings s = Simple();
    s.burstCount = 1;
    s.direction = {0, 0, 1};
    s.spreadAngle = 0;  // straight along the axis
    auto& g = world.CreateGameObject("Sparks");
    g.GetTransform().SetPosition({1, 2, 3});
    g.GetTransform().SetYaw(90);  // local +Z is world +X
    auto& ps = g.AddComponent<ParticleSystem>(s);
    ps.Play();
    ps.Simulate(0.5f);
    std::vector<Billboard> out;
    ps.AppendBillboards(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, 2.0f, 1e-4f);  // 2 m/s for 0.5 s along world +X
    EXPECT_NEAR(out[0].position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(out[0].position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(out[0].color.r, 0.5f, 1e-4f);  // half-way from red to transparent blue
    EXPECT_NEAR(out[0].color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(out[0].color.a, 0.5f, 1e-4f);
    // Half-way from 0.4 to 0 is 0.2, so the size must lie between 0.15 and 0.25.
    EXPECT_GT(out[0].size, 0.2f * 0.75f - 1e-4f);  // half the start size, times the 0.75..1.25 variation
    EXPECT_LT(out[0].size, 0.2f * 1.25f + 1e-4f);
}

TEST(ParticleSystem, GravityPullsDownAndFloorStopsSettlingParticles) {
    World world;
    ParticleSettings s = Simple();
    s.gravity = {0, -10, 0};
    // Without a starting speed, gravity alone moves the particles.
    s.speed = 0;
    s.burstCount = 5;
    auto& g = world.CreateGameObject("Drops");
    g.GetTransform().SetPosition({0, 1, 0});
    auto& ps = g.AddComponent<ParticleSystem>(s);
    ps.Play();
    // Ten steps make 0.2 s, a fall of about 0.5 * 10 * 0.2² = 0.2 m from y = 1, which is well
    // below the 0.9 checked.
    for (int i = 0; i < 10; ++i) ps.Simulate(0.02f);
    std::vector<Billboard> out;
    ps.AppendBillboards(out);
    for (const auto& b : out) EXPECT_LT(b.position.y, 0.9f);

    s.stopAtFloor = true;
    // The life must outlast the 2 s simulated below, or there would be no particles left to check.
    // Falling 1 m takes about 0.45 s, so they have long settled by then.
    s.lifetime = 5;
    ps.SetSettings(s);
    ps.Clear();
    ps.Play();
    for (int i = 0; i < 100; ++i) ps.Simulate(0.02f);
    // Billboards are added to the list, so the earlier ones must go before counting.
    out.clear();
    ps.AppendBillboards(out);
    ASSERT_EQ(out.size(), 5u);
    for (const auto& b : out) {
        EXPECT_GE(b.position.y, 0.0f);
        EXPECT_LT(b.position.y, 0.02f);
    }
}

TEST(ParticlePresets, EveryNamedPresetEmits) {
    World world;
    for (const char* name : {"Blood", "Sparks", "Explosion", "JamSparks"}) {
        ParticleSettings s;
        // ByName fills the settings and returns whether it knows the name, so a failed lookup must
        // not go on to build a system.
        ASSERT_TRUE(ParticlePresets::ByName(name, s)) << name;
        auto& ps = world.CreateGameObject(name).AddComponent<ParticleSystem>(s);
        ps.Play();
        EXPECT_GT(ps.ParticleCount(), 0) << name;
        EXPECT_LE(ps.ParticleCount(), s.maxParticles) << name;
        ps.Simulate(0.05f);
        EXPECT_TRUE(ps.IsAlive()) << name;
    }
    ParticleSettings s;
    EXPECT_FALSE(ParticlePresets::ByName("Confetti", s));
}

TEST(ParticleSystem, RunsWithTheWorldsGameTime) {
    World world;
    auto& ps = world.CreateGameObject("Blood").AddComponent<ParticleSystem>(Simple());
    ps.Play();
    // Nothing calls Simulate here; stepping the world has to age the particles.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);  // half a second
    EXPECT_EQ(ps.ParticleCount(), 10);
    // 66 steps in all make 1.1 s, past the 1 s lifetime.
    for (int i = 0; i < 36; ++i) world.Step(1.0f / 60.0f);
    EXPECT_EQ(ps.ParticleCount(), 0);
}
