/*
 * Checks when coroutine routines start, wait, resume and stop. Owner's routines log a word with
 * the frame number it was written in, such as "game@40", so one string shows both order and
 * timing. StartRoutine runs a routine at once up to its first wait, and the fixture's Frames then
 * steps the world to carry it on. Later tests stop routines by handle, by disabling or destroying
 * the owner, and through a parent routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace vantora;

namespace {
struct Owner : Component {
    std::vector<std::string> log;
    int frame() const { return static_cast<int>(Time::FrameCount()); }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(frame())); }

    Routine GameWait(float s) {
        Mark("start");
        co_await Wait::Seconds(s);
        Mark("game");
    }
    Routine RealWait(float s) {
        co_await Wait::RealSeconds(s);
        Mark("real");
    }
    Routine Zero() {
        co_await Wait::Seconds(0);
        Mark("zero");
        co_await Wait::NextFrame();
        Mark("next");
        co_await Wait::EndOfFrame();
        Mark("end");
    }
    // With zero frames the loop never waits, so the routine ends inside the call that started it.
    Routine Child(int frames) {
        for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
        Mark("child");
    }
    // Awaiting another routine ties the two together: the parent resumes in the frame the child
    // ends, and stopping the parent stops the child.
    Routine Parent(int frames) {
        co_await Child(frames);
        Mark("parent");
    }
    Routine Forever() {
        for (;;) {
            co_await Wait::NextFrame();
            Mark("tick");
        }
    }
    Routine AwaitOther(RoutineHandle h) {
        co_await Wait::For(h);
        Mark("other-done");
    }
    Routine UntilFlag() {
        co_await Wait::Until([this] { return flag; });
        Mark("until");
    }
    bool flag = false;
};

// Each test gets a fresh World, so the frame numbers in the log count from 0.
struct RoutineFixture : ::testing::Test {
    World world;
    Owner* owner = nullptr;
    void SetUp() override { owner = &world.CreateGameObject("o").AddComponent<Owner>(); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};
}  // namespace

TEST_F(RoutineFixture, GameTimeSlowsWithTimeScaleButRealTimeDoesNot) {
    world.GetTime().timeScale = 0.25f;
    owner->StartRoutine(owner->GameWait(1.0f));  // 1 game second = 4 real seconds at 0.25
    owner->StartRoutine(owner->RealWait(1.0f));
    // 0.1 s frames: game time advances 0.025 a frame.
    Frames(39);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"start@0", "real@10"}));
    Frames(1);
    ASSERT_EQ(owner->log.size(), 3u);
    EXPECT_EQ(owner->log[2], "game@40");
}

TEST_F(RoutineFixture, ZeroWaitStillYieldsAFrameAndEndOfFrameComesTheSameFrame) {
    owner->StartRoutine(owner->Zero());
    EXPECT_TRUE(owner->log.empty());
    Frames(1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"zero@1"}));
    // Both waits finish in frame 2: NextFrame resumes in it and EndOfFrame comes later in that
    // same frame.
    Frames(1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"zero@1", "next@2", "end@2"}));
}

TEST_F(RoutineFixture, AwaitedRoutineRunsToItsEndThenParentResumesSameFrame) {
    owner->StartRoutine(owner->Parent(2));
    owner->StartRoutine(owner->Parent(0));  // child ends at once: parent carries on without yielding
    EXPECT_EQ(owner->log, (std::vector<std::string>{"child@0", "parent@0"}));
    Frames(2);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"child@0", "parent@0", "child@2", "parent@2"}));
}

TEST_F(RoutineFixture, StopOnDisableDestroyAndByHandle) {
    auto h = owner->StartRoutine(owner->Forever());
    Frames(2);
    EXPECT_EQ(owner->log.size(), 2u);
    owner->SetEnabled(false);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(owner->log.size(), 2u);

    owner->SetEnabled(true);
    // Enabling the owner does not bring the stopped routine back; a new one has to be started. It
    // logs nothing yet, because Forever waits before its first tick.
    EXPECT_TRUE(owner->StartRoutine(owner->Forever()).IsRunning());
    owner->GetGameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(owner->log.size(), 2u) << "switching the object off stops its routines";
    // The refused start returns an empty handle, which tests false.
    EXPECT_FALSE(owner->StartRoutine(owner->Forever())) << "an inactive owner cannot start routines";

    owner->GetGameObject().SetActive(true);
    auto h2 = owner->StartRoutine(owner->Forever());
    Frames(1);
    EXPECT_EQ(owner->log.size(), 3u);
    owner->StopRoutine(h2);
    Frames(1);
    EXPECT_EQ(owner->log.size(), 3u);
    // Counts the routines the world still holds; the stopped ones must be gone, not merely idle.
    EXPECT_EQ(world.Routines().Count(), 0u) << "stopped frames are released";
}

TEST_F(RoutineFixture, StoppingAParentStopsItsChildAndAWaiterOnAStoppedRoutineResumes) {
    auto parent = owner->StartRoutine(owner->Parent(5));
    Frames(1);
    parent.Stop();
    // Seven frames in all, past the fifth, where the child would have logged had it kept running.
    Frames(6);
    EXPECT_TRUE(owner->log.empty()) << "the awaited child stopped with its parent";

    auto forever = owner->StartRoutine(owner->Forever());
    owner->StartRoutine(owner->AwaitOther(forever));
    Frames(1);
    // Waiting on a handle ends when the routine stops as well as when it finishes, so the waiter
    // logs in frame 9 and does not hang.
    forever.Stop();
    Frames(1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"tick@8", "other-done@9"}));
}

TEST_F(RoutineFixture, UntilChecksFromTheNextFrameAndDestroyReleasesEverything) {
    owner->flag = true;
    owner->StartRoutine(owner->UntilFlag());
    EXPECT_TRUE(owner->log.empty());
    Frames(1);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"until@1"}));
    owner->StartRoutine(owner->Forever());
    // Forever is still waiting at this point; destroying its owner must release it too.
    world.Destroy(owner->GetGameObject());
    Frames(1);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, LocalsOwnedByTheFrameSurviveWaitsOnPredicates) {
    // A shared object held by the routine and watched by the predicate keeps its one owner.
    struct Watcher : Component {
        // Stays -1 if the routine never gets past its wait, which the final check would catch.
        long countAfterWait = -1;
        Routine Run() {
            auto shared = std::make_shared<int>(1);
            // The predicate captures a plain pointer, so it adds no owner. The count must still be
            // 1 after the wait; a higher number would mean the routine's locals had been copied.
            const int* raw = shared.get();
            co_await Wait::Until([raw] { return *raw == 1; });
            countAfterWait = shared.use_count();
        }
    };
    auto& w = world.CreateGameObject("w").AddComponent<Watcher>();
    w.StartRoutine(w.Run());
    Frames(2);
    EXPECT_EQ(w.countAfterWait, 1);
}
