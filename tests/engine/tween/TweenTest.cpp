/*
 * Drives single tweens through their whole life: delay, start, easing, loops, completion and kill.
 * A Box supplies the value, a TweenManager declared beforehand picks up the tweens without being
 * named, and Update moves them by scaled or unscaled time. Later tests tie tweens to game objects
 * and let a World run the manager through a TweenSystem. Most times are multiples of 1/64 s, so
 * boundaries such as the end of a delay are hit exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace vantora {
namespace {

// Advances `m` by `seconds` in steps of `dt` (scaled and unscaled alike).
void Advance(TweenManager& m, float seconds, float dt = 1.0f / 64) {
    // Truncating instead of rounding could lose a step when the division lands just under a whole
    // number.
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) m.Update(dt, dt);
}

// Tweens reach the value through the captured this, so the Box must neither move nor die before
// they end. The easing is left to each test.
struct Box {
    float value = 0;
    ValueTween<float> To(float end, float duration) {
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST(Tween, PlainFloatFollowsEaseDelayAndCompletesOnce) {
    TweenManager m;
    Box box;
    int completed = 0, started = 0, updates = 0;
    Tween t = box.To(10, 1)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .OnStart([&] { ++started; })
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completed; });
    box.value = 2;  // the start value is read when the tween starts, not when it is made
    // 28 steps, still short of the 0.5 s delay: the value is untouched and OnStart has not run.
    Advance(m, 0.4375f);
    EXPECT_FLOAT_EQ(box.value, 2);
    EXPECT_EQ(started, 0);
    Advance(m, 0.5625f);
    // At 1 s in total the tween is halfway from the 2 read at its start to 10: 2 + 8 * 0.5 = 6.
    EXPECT_NEAR(box.value, 6, 1e-4f);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(t.IsPlaying());
    Advance(m, 0.5625f);
    EXPECT_FLOAT_EQ(box.value, 10);
    EXPECT_EQ(completed, 1);
    // Step 32 ends the delay and step 96 ends the tween, and both count: 96 - 32 + 1 = 65. The
    // last 4 of the 100 steps run after completion and add nothing.
    EXPECT_EQ(updates, 65);      // every update from the end of the delay (0.5 s) to the end (1.5 s)
    EXPECT_FALSE(t.IsActive());  // killed once complete
    Advance(m, 0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m.ActiveCount(), 0u);
}

TEST(Tween, EaseShapesProgressAndUnknownNameKeepsIt) {
    TweenManager m;
    Box box;
    box.To(1, 1).SetEase(Ease::InQuad);
    Advance(m, 0.5f);
    EXPECT_NEAR(box.value, 0.25f, 1e-4f);

    Box other;
    Tween t = other.To(1, 1).SetEase("OutCubic");
    t.SetEase("NoSuchCurve");  // logs a warning, keeps OutCubic
    Advance(m, 0.5f);
    // OutCubic at half time is 1 - 0.5^3 = 0.875; a fall back to linear would give 0.5.
    EXPECT_NEAR(other.value, 0.875f, 1e-4f);
}

TEST(Tween, LoopsRestartAndYoyo) {
    struct Case {
        // The last column separates the two types: Restart finishes on the end value, Yoyo with an
        // even number of loops finishes back on the start value.
        LoopType type;
        float at[4];  // value at 0.5, 1.25, 1.75 and 2.0 s of a 0 -> 1 tween of 1 s, 2 loops
    };
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 0.25f, 0.75f, 1.0f}},
        {LoopType::Yoyo, {0.5f, 0.75f, 0.25f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TweenManager m;
        Box box;
        int steps = 0, completed = 0;
        box.To(1, 1)
            .SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        Advance(m, 0.5f);
        EXPECT_NEAR(box.value, c.at[0], 1e-4f);
        Advance(m, 0.75f);
        EXPECT_NEAR(box.value, c.at[1], 1e-4f);
        // Only the boundary at 1 s has been crossed by 1.25 s. The final loop counts as a step
        // too, which is why the total ends at 2 beside a single completion.
        EXPECT_EQ(steps, 1);
        Advance(m, 0.5f);
        EXPECT_NEAR(box.value, c.at[2], 1e-4f);
        Advance(m, 0.25f);
        EXPECT_NEAR(box.value, c.at[3], 1e-4f);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completed, 1);
    }
}

TEST(Tween, EndlessLoopNeverCompletesUntilAskedAndThenEndsItsLoop) {
    TweenManager m;
    Box box;
    int completed = 0;
    Tween t =
        box.To(1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Advance(m, 20.25f);
    EXPECT_EQ(completed, 0);
    EXPECT_NEAR(box.value, 0.25f, 1e-3f);  // 20 loops done, going forward again
    EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
    // Completing an endless tween finishes the loop it is in. Loop 21 runs forward, so the value
    // goes to 1, and with auto-kill left on the tween is then gone.
    t.Complete();
    EXPECT_FLOAT_EQ(box.value, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, PauseResumeRewindRestartCompleteAndKill) {
    TweenManager m;
    Box box;
    int completed = 0, killed = 0;
    Tween t =
        box.To(1, 1).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completed; }).OnKill([&] {
            ++killed;
        });
    // The pause swallows the 0.5 s that follow: the value holds at 0.5, and Play carries on from
    // there to 0.75.
    Advance(m, 0.5f);
    t.Pause();
    Advance(m, 0.5f);
    EXPECT_NEAR(box.value, 0.5f, 1e-4f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Advance(m, 0.25f);
    EXPECT_NEAR(box.value, 0.75f, 1e-4f);

    t.Rewind();  // start value again, paused
    EXPECT_FLOAT_EQ(box.value, 0);
    Advance(m, 0.5f);
    EXPECT_FLOAT_EQ(box.value, 0);

    t.Restart();
    Advance(m, 0.25f);
    EXPECT_NEAR(box.value, 0.25f, 1e-4f);

    t.Complete();  // kept after completion (no auto-kill), so it can be replayed
    EXPECT_FLOAT_EQ(box.value, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    Advance(m, 1.0f);
    // The second completion comes from playing through to the end, the first came from the
    // Complete call; both run the callback.
    EXPECT_EQ(completed, 2);

    // Goto moves back into a tween that has completed, and the value follows at once without an
    // Update. Kill then leaves it at 0.4.
    t.Goto(0.4f);
    EXPECT_NEAR(box.value, 0.4f, 1e-4f);
    t.Kill();
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
    t.Play();  // a killed tween ignores every call
    Advance(m, 0.5f);
    EXPECT_NEAR(box.value, 0.4f, 1e-4f);
    EXPECT_EQ(m.ActiveCount(), 0u);
}

TEST(Tween, UnscaledTweensIgnoreTheTimeScale) {
    TweenManager m;
    Box scaled, unscaled;
    scaled.To(1, 1).SetEase(Ease::Linear);
    unscaled.To(1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // The first argument is scaled time, the second unscaled: five updates give 0.125 s and 0.5 s.
    for (int i = 0; i < 5; ++i) m.Update(0.025f, 0.1f);  // time scale 0.25
    EXPECT_NEAR(scaled.value, 0.125f, 1e-4f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-4f);
}

TEST(Tween, CounterCountsWholeNumbersRoundingHalvesToEven) {
    TweenManager m;
    std::vector<int> seen;
    // The count is 16 times the elapsed seconds, and the steps are exact in binary, so 0.15625 s
    // is a true tie at 2.5. Rounding halves away from zero would give 3 there; the next tie, 3.5,
    // goes to 4 under both rules.
    Tweens::Counter(0, 16, 1, [&](int v) { seen.push_back(v); });
    m.Update(0.15625f, 0.15625f);  // 2.5 -> 2
    m.Update(0.0625f, 0.0625f);    // 3.5 -> 4
    m.Update(0.78125f, 0.78125f);
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 16}));
}

TEST(Tween, TweensMadeInACallbackFirstMoveInTheNextUpdate) {
    TweenManager m;
    Box a, b;
    a.To(1, 0.125f).SetEase(Ease::Linear).OnComplete([&] { b.To(1, 1).SetEase(Ease::Linear); });
    m.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(a.value, 1);
    // Had the new tween also taken the step that was under way, b would already stand at 0.125.
    EXPECT_FLOAT_EQ(b.value, 0);
    m.Update(0.5f, 0.5f);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
}

TEST(Tween, DelayedCallFiresOnceAfterItsDelay) {
    TweenManager m;
    int calls = 0;
    Tweens::DelayedCall(0.3125f, [&] { ++calls; });
    // 18 steps of 1/64 s, two short of the delay; the next two reach 0.3125 s exactly.
    Advance(m, 0.28125f);
    EXPECT_EQ(calls, 0);
    Advance(m, 0.03125f);
    EXPECT_EQ(calls, 1);
    Advance(m, 1);
    EXPECT_EQ(calls, 1);
}

// Members are destroyed in reverse order, so the world and its objects go while the manager still
// exists.
class TweenWorld : public ::testing::Test {
  protected:
    TweenManager manager;
    World world;
};

TEST_F(TweenWorld, DestroyedTargetEndsQuietly) {
    GameObject& g = world.CreateGameObject("panel");
    GameObject& other = world.CreateGameObject("other");
    Box box, untouched;
    int completed = 0, killed = 0;
    Tween t = box.To(1, 1).SetEase(Ease::Linear).SetTarget(g).OnComplete([&] { ++completed; }).OnKill([&] {
        ++killed;
    });
    untouched.To(1, 1).SetEase(Ease::Linear).SetTarget(other);
    Advance(manager, 0.5f);
    Destroy(g);  // reads as destroyed at once
    Advance(manager, 1);
    EXPECT_NEAR(box.value, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    // Losing the target ends a tween without OnKill as well as without OnComplete; only an
    // explicit Kill or a normal end can be relied on for cleanup in callbacks.
    EXPECT_EQ(killed, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(untouched.value, 1);
}

TEST_F(TweenWorld, ByTargetCallsReachOnlyThatObjectsTweens) {
    GameObject& a = world.CreateGameObject("a");
    GameObject& b = world.CreateGameObject("b");
    Box a1, a2, b1;
    a1.To(1, 1).SetEase(Ease::Linear).SetTarget(a);
    a2.To(1, 1).SetEase(Ease::Linear).SetTarget(a);
    b1.To(1, 1).SetEase(Ease::Linear).SetTarget(b);
    Advance(manager, 0.5f);
    EXPECT_TRUE(manager.IsTweening(a));
    // The by-target calls return how many tweens they affected. Rewound tweens remain but are
    // paused, so IsTweening turns false while Restart still finds both.
    EXPECT_EQ(Tweens::Rewind(a), 2);
    EXPECT_FLOAT_EQ(a1.value, 0);
    EXPECT_FALSE(manager.IsTweening(a));
    EXPECT_EQ(Tweens::Restart(a), 2);
    Advance(manager, 0.25f);
    EXPECT_NEAR(a2.value, 0.25f, 1e-4f);
    EXPECT_EQ(Tweens::Complete(a), 2);
    EXPECT_FLOAT_EQ(a1.value, 1);
    EXPECT_EQ(Tweens::Kill(a), 0);  // completed ones were killed already
    EXPECT_EQ(Tweens::Kill(b), 1);
    Advance(manager, 1);
    // The calls for a left b1 running: 0.5 s plus 0.25 s brought it to 0.75, where Kill froze it.
    EXPECT_NEAR(b1.value, 0.75f, 1e-4f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenWorld, SystemAdvancesScaledAndUnscaledTweensWithTheWorldClock) {
    world.AddSystem<TweenSystem>();
    Box scaled, unscaled;
    scaled.To(1, 1).SetEase(Ease::Linear);
    unscaled.To(1, 1).SetEase(Ease::Linear).SetUpdate(true);
    world.GetTime().timeScale = 0.5f;
    // Ten steps of 0.05 s are 0.5 s of real time, which the time scale of 0.5 turns into 0.25 s
    // for the scaled tween.
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    EXPECT_NEAR(scaled.value, 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace vantora
