/*
 * Builds timelines out of small float tweens and steps a TweenManager by hand to see where each
 * child stands at chosen times. The tweens are made without naming a manager, yet the local one
 * drives them, so each test declares it before making any. Children are placed first, then time is
 * advanced, because a sequence that has started takes no more. The tests also cover loops,
 * nesting, rewinding, killing and a destroyed target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace vantora {
namespace {

// Rounding to the nearest step count keeps a quotient just below a whole number from losing a
// step. The default step of 1/64 s is exact in binary, so 0.25 s is 16 steps and sums of steps do
// not drift. Time that is not a multiple of dt would be rounded to one.
void Advance(TweenManager& m, float seconds, float dt = 1.0f / 64) {
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) m.Update(dt, dt);
}

// The getter and setter capture this, so a Box has to stay in place and outlive the tweens made
// from it.
struct Box {
    float value = 0;
    ValueTween<float> To(float end, float duration) {
        auto t = Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
        // Linear easing makes the expected numbers plain fractions of the elapsed time.
        t.SetEase(Ease::Linear);
        return t;
    }
};

TEST(Sequence, AppendJoinInsertIntervalAndCallbackPlaceTweensOnTheTimeline) {
    TweenManager m;
    Box a, b, c, d;
    int calls = 0, completed = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(a.To(1, 1))                    // 0 .. 1
        .Join(b.To(1, 0.5f))                // 0 .. 0.5
        .Append(c.To(1, 1))                 // 1 .. 2
        .Insert(0.5f, d.To(1, 0.5f))        // 0.5 .. 1
        .AppendInterval(0.5f)               // 2 .. 2.5
        .AppendCallback([&] { ++calls; });  // 2.5
    s.OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    EXPECT_EQ(m.ActiveCount(), 1u);  // the children belong to the sequence

    // At 0.25 s, a is a quarter through its second and b halfway through its half second; c and d
    // have not begun and must be untouched.
    Advance(m, 0.25f);
    EXPECT_NEAR(a.value, 0.25f, 1e-4f);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(c.value, 0);
    EXPECT_FLOAT_EQ(d.value, 0);
    Advance(m, 1.25f);  // 1.5
    EXPECT_FLOAT_EQ(a.value, 1);
    EXPECT_FLOAT_EQ(b.value, 1);
    EXPECT_NEAR(c.value, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(d.value, 1);
    Advance(m, 0.75f);  // 2.25
    EXPECT_FLOAT_EQ(c.value, 1);
    EXPECT_EQ(calls, 0);
    Advance(m, 0.25f);  // 2.5
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, PrependMovesEverythingLater) {
    TweenManager m;
    Box a, b;
    Sequence s = Tweens::NewSequence();
    // Each prepend shifts what is already there: b pushes a from 0 to 0.5, then the interval
    // pushes both by another 0.25.
    s.Append(a.To(1, 1)).Prepend(b.To(1, 0.5f)).PrependInterval(0.25f);  // b 0.25..0.75, a 0.75..1.75
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Advance(m, 0.5f);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(a.value, 0);
    Advance(m, 0.75f);  // 1.25
    EXPECT_FLOAT_EQ(b.value, 1);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
}

TEST(Sequence, RestartLoopsReplayChildrenAndCallbacks) {
    TweenManager m;
    Box a;
    int atStart = 0, atEnd = 0, steps = 0;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([&] { ++atStart; }).Append(a.To(1, 1)).AppendCallback([&] { ++atEnd; });
    s.SetLoops(3, LoopType::Restart).OnStepComplete([&] { ++steps; });
    // One short advance first shows that a callback at time 0 fires on entering the loop, and only
    // once.
    Advance(m, 0.125f);
    EXPECT_EQ(atStart, 1);
    Advance(m, 1.375f);  // 1.5: second loop, halfway
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    EXPECT_EQ(atStart, 2);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(steps, 1);
    Advance(m, 1.5f);  // 3: done
    EXPECT_FLOAT_EQ(a.value, 1);
    EXPECT_EQ(atStart, 3);
    EXPECT_EQ(atEnd, 3);
    EXPECT_EQ(steps, 3);
}

TEST(Sequence, YoyoLoopsPlayBackwardsAndPassCallbacksBothWays) {
    TweenManager m;
    Box a;
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    // The callback at 0.5 is crossed twice: at 0.5 s going forward and at 1.5 s on the way back.
    // At 1.25 s the playhead is at 2 - 1.25 = 0.75, so it has not yet been reached again.
    s.Append(a.To(1, 1)).InsertCallback(0.5f, [&] { ++calls; });
    s.SetLoops(2, LoopType::Yoyo);
    Advance(m, 0.75f);
    EXPECT_EQ(calls, 1);
    Advance(m, 0.5f);  // 1.25: backwards
    EXPECT_NEAR(a.value, 0.75f, 1e-4f);
    EXPECT_EQ(calls, 1);
    Advance(m, 0.75f);  // 2: back at the start
    EXPECT_FLOAT_EQ(a.value, 0);
    EXPECT_EQ(calls, 2);
}

TEST(Sequence, SuccessiveTweensOfOneValueHandOverAcrossRestartLoops) {
    // Like a bouncing arrow: pop in from 0, up and down twice, shrink away; endless.
    TweenManager m;
    Box scale, y;
    Sequence s = Tweens::NewSequence();
    // The explicit start of 0 is what the pop-in returns to in each loop.
    s.Append(scale.To(1, 0.5f).From(0));
    for (int i = 0; i < 2; ++i) s.Append(y.To(2, 0.25f)).Append(y.To(0, 0.25f));
    s.Append(scale.To(0, 0.5f));
    s.SetLoops(-1, LoopType::Restart);
    // One loop lasts 0.5 + 4 * 0.25 + 0.5 = 2 s. The probe at 2.625 s is therefore 0.625 s into
    // the second loop, halfway up the first bounce, where y is 1.
    struct Probe {
        float at, scale, y;
    };
    const Probe probes[] = {
        {0.25f, 0.5f, 0}, {0.625f, 1, 1},   {0.875f, 1, 1}, {1.125f, 1, 1},
        {1.75f, 0.5f, 0}, {2.25f, 0.5f, 0},  // next loop: scale restarts from 0, y from its own start
        {2.625f, 1, 1},   {3.375f, 1, 1},
    };
    float now = 0;
    for (const auto& p : probes) {
        // Probe times are absolute while Advance takes a difference. They are multiples of the
        // 0.125 s step, so each one is hit exactly.
        Advance(m, p.at - now, 0.125f);
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(scale.value, p.scale, 1e-4f);
        EXPECT_NEAR(y.value, p.y, 1e-4f);
    }
}

TEST(Sequence, NestedSequenceAndDelaysCountTowardTheTimeline) {
    TweenManager m;
    Box a, b;
    Sequence inner = Tweens::NewSequence();
    // The leading interval counts as part of the inner sequence: it lasts 1 s, and a moves only in
    // its second half, so a is at 0.5 after 0.75 s.
    inner.AppendInterval(0.5f).Append(a.To(1, 0.5f));
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).Append(b.To(1, 1).SetDelay(0.5f));  // b runs 1.5 .. 2.5
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    Advance(m, 0.75f);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    Advance(m, 0.5f);  // 1.25
    EXPECT_FLOAT_EQ(a.value, 1);
    EXPECT_FLOAT_EQ(b.value, 0);
    Advance(m, 0.75f);  // 2.0
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
}

TEST(Sequence, RewindRestoresStartValuesWithoutCallbacksAndRestartReplays) {
    TweenManager m;
    Box a, b;
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(a.To(1, 1)).AppendCallback([&] { ++calls; }).Append(b.To(1, 1));
    // Without this the sequence would be killed on completion, and neither the Restart below nor
    // the last check would have anything to work on.
    s.SetAutoKill(false);
    Advance(m, 1.5f);
    EXPECT_EQ(calls, 1);
    s.Rewind();
    EXPECT_FLOAT_EQ(a.value, 0);
    EXPECT_FLOAT_EQ(b.value, 0);
    EXPECT_EQ(calls, 1);
    Advance(m, 1);
    EXPECT_FLOAT_EQ(a.value, 0);  // rewound tweens stay paused
    s.Restart();
    // Two seconds play the whole timeline again, so the callback at 1 s adds the second call; the
    // rewind across it added none.
    Advance(m, 2);
    EXPECT_FLOAT_EQ(b.value, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(s.IsActive());  // kept for reuse
}

TEST(Sequence, KillStopsChildrenAndLateAdditionsAreRefused) {
    TweenManager m;
    Box a, b;
    Tween child = a.To(1, 1);
    Sequence s = Tweens::NewSequence();
    s.Append(child);
    Sequence other = Tweens::NewSequence();
    other.Append(child);  // already owned by `s`: refused with a warning
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    Advance(m, 0.5f);
    s.Append(b.To(1, 1));  // `s` has started: refused, so `b` plays on its own
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    // Killing leaves values where they are: a stays at 0.5, reached before the kill, while the
    // independent b uses the next second to finish.
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    Advance(m, 1);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(b.value, 1);
}

TEST(Sequence, SequenceWithADestroyedTargetEndsQuietly) {
    TweenManager m;
    World world;
    GameObject& g = world.CreateGameObject("counter");
    Box a;
    int calls = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(a.To(1, 1)).AppendCallback([&] { ++calls; });
    // The target is set on the sequence, not on its child, so destroying the object at 0.5 s ends
    // the whole timeline before the callback at 1 s.
    s.SetTarget(g);
    Advance(m, 0.5f);
    Destroy(g);
    Advance(m, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace vantora
