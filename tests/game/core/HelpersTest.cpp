/*
 * Drives the small helpers for timing, locking and fading through their edge values. The ticker,
 * the two locks and the frame arithmetic are called directly, without a world. The alpha fade runs
 * as a component in a stepped world, where its result is read back from the renderer's material.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/core/AlphaFade.h"
#include "game/core/FrameMath.h"
#include "game/core/PrimitiveStepLock.h"
#include "game/core/StepLock.h"
#include "game/core/Ticker.h"

using namespace vantora;
using namespace vantora::game;

TEST(Ticker, ReachesDurationOnEqualAndReportsRemaining) {
    // Remaining is the duration minus the time counted so far, and it may go negative: after 1.5 +
    // 0.5 + 1.0 = 3.0 s of a 2 s ticker it reads -1.
    Ticker t(2.0f);
    EXPECT_FALSE(t.Tick(1.5f));
    EXPECT_FLOAT_EQ(t.Remaining(), 0.5f);
    EXPECT_TRUE(t.Tick(0.5f));
    EXPECT_FLOAT_EQ(t.Remaining(), 0.0f);
    EXPECT_TRUE(t.Tick(1.0f));
    EXPECT_FLOAT_EQ(t.Remaining(), -1.0f);

    // With 3.0 s already counted, a duration of 5 leaves 2 s, and the ticker is no longer
    // finished.
    t.ChangeDuration(5.0f);  // the counter stays
    EXPECT_FLOAT_EQ(t.Remaining(), 2.0f);
    EXPECT_FALSE(t.Tick(0.0f));
    t.Reset();
    EXPECT_FLOAT_EQ(t.Remaining(), 5.0f);
}

TEST(StepLock, DistinctLockersAndForceOpen) {
    StepLock<std::string> lock;
    EXPECT_TRUE(lock.IsOpen());
    // A locker is held once however often it locks, unlike in PrimitiveStepLock, where each call
    // counts.
    lock.Lock("menu");
    lock.Lock("menu");
    EXPECT_FALSE(lock.IsOpen());
    lock.Unlock("menu");  // one unlock by the same locker opens it
    EXPECT_TRUE(lock.IsOpen());

    lock.Lock("a");
    lock.Lock("b");
    lock.Unlock("c");  // not a locker: nothing
    lock.Unlock("a");
    EXPECT_FALSE(lock.IsOpen());
    lock.ForceOpen();
    EXPECT_TRUE(lock.IsOpen());
}

TEST(PrimitiveStepLock, CountsWithoutBounds) {
    PrimitiveStepLock lock;
    // Unlocking an open lock still counts down, here to -2. The lock is closed only above 0, so
    // two Lock calls merely return it to 0 and the third one closes it.
    lock.Unlock();
    lock.Unlock();
    EXPECT_TRUE(lock.IsOpen());
    EXPECT_EQ(lock.State(), -2);
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.IsOpen());  // back to 0
    lock.Lock();
    EXPECT_FALSE(lock.IsOpen());
}

TEST(FrameMath, ZeroAndBadTimesGiveFiniteResults) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float dt;
        float fps;
    };
    // Times with no usable rate give 0. The last one is a denormal float whose reciprocal
    // overflows to infinity.
    for (Case c : {Case{0.02f, 50.0f}, Case{0.0f, 0.0f}, Case{-0.1f, 0.0f}, Case{nan, 0.0f}, Case{inf, 0.0f},
                   Case{1e-45f, 0.0f}}) {
        EXPECT_FLOAT_EQ(FrameRate(c.dt), c.fps) << "dt " << c.dt;
    }

    struct FadeCase {
        float t, dt, duration, expected;
    };
    // The expected value is t + dt / duration, capped at 1: 0.9 + 0.25 gives 1. A zero or negative
    // duration or a NaN step ends the fade at 1, and so does 1 / 1e-40, which overflows.
    for (FadeCase c : {FadeCase{0.0f, 0.25f, 1.0f, 0.25f}, FadeCase{0.9f, 0.25f, 1.0f, 1.0f},
                       FadeCase{0.0f, 0.0f, 0.0f, 1.0f}, FadeCase{0.0f, 0.1f, -1.0f, 1.0f},
                       FadeCase{0.0f, nan, 1.0f, 1.0f}, FadeCase{0.5f, 0.0f, 1.0f, 0.5f},
                       FadeCase{0.0f, 1.0f, 1e-40f, 1.0f}}) {
        const float got = AdvanceFade(c.t, c.dt, c.duration);
        EXPECT_TRUE(std::isfinite(got));
        EXPECT_FLOAT_EQ(got, c.expected) << "t " << c.t << " dt " << c.dt << " duration " << c.duration;
    }
}

TEST(AlphaFade, FadesAlphaOverTimeKeepingColourAndObject) {
    // With 0.5 s each advance adds 0.2, so the double first frame reaches 0.4 and the next three
    // reach 0.6, 0.8 and 1.0: four frames.
    struct Case {
        float time;
        int framesToZero;  // frames of 0.1 s until alpha reaches 0
    };
    // The first frame advances twice: once at the start and once at its end.
    for (Case c : {Case{0.5f, 4}, Case{0.0f, 1}}) {
        World world;
        GameObject& g = world.CreateGameObject("fader");
        auto material = std::make_shared<Material>(Material::Shader::Unlit);
        material->SetColor("_Color", Color{0.2f, 0.4f, 0.6f, 0.3f});
        auto& renderer = g.AddComponent<MeshRenderer>(material);
        auto& fade = g.AddComponent<AlphaFade>();
        fade.renderer.Reset(&renderer);
        // Asks the renderer for its material on each call, so the check holds even if the renderer
        // is given another material.
        auto color = [&] { return renderer.GetMaterial()->GetColor("_Color"); };
        fade.time = c.time;
        int frames = 0;
        // The limit of 50 frames ends the loop if alpha never reaches 0; the frame count check
        // then fails.
        while (color().a > 0.0f && frames < 50) {
            world.Step(0.1f);
            ++frames;
            const Color col = color();
            ASSERT_TRUE(std::isfinite(col.a));
            EXPECT_FLOAT_EQ(col.r, 0.2f);
            EXPECT_FLOAT_EQ(col.b, 0.6f);
        }
        EXPECT_EQ(frames, c.framesToZero) << "time " << c.time;
        EXPECT_FLOAT_EQ(color().a, 0.0f);
        EXPECT_TRUE(g.ActiveSelf());
        EXPECT_FLOAT_EQ(fade.Progress(), 1.0f);
    }
}
