// Asynchronous loads: completion on a later frame in the frame's first phase, routines awaiting
// them, and completions dropped for requesters (or parents) destroyed meanwhile.
#include <gtest/gtest.h>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/Fixture.h"
#include "tests/engine/assets/TestTypes.h"

namespace vantora::test {
namespace {

// Records the frame in which things happen.
struct Requester : Component {
    std::vector<std::string> events;
    std::shared_ptr<const Blade> blade;
    bool routineDone = false;
    void Update() override { events.push_back("update " + std::to_string(Time::FrameCount())); }
    // The address is taken by value because a coroutine keeps its parameters in its own frame. The
    // string built from the caller's literal is gone once the call returns, so a reference could
    // dangle while the routine is suspended.
    Routine AwaitBlade(std::string address) {
        auto request = AssetSystem::Instance()->Load<Blade>(address, this);
        // Nothing below this runs until the request is done, so both fields keep their initial
        // values until a Step completes the load.
        co_await request;
        blade = request.Result();
        routineDone = true;
    }
};

class AsyncTest : public ::testing::Test {
  protected:
    World world;
    // Must stay below world: members are built in declaration order, and this initialiser adds the
    // system to a world that has to exist already. AwaitBlade reaches the same system through
    // Instance().
    AssetSystem& assets = world.AddSystem<AssetSystem>(world, FixtureRoot());
    void Step() { world.Step(1.0f / 60.0f); }
};

TEST_F(AsyncTest, LoadCompletesAtTheStartOfTheNextFrame) {
    ASSERT_EQ(AssetSystem::Instance(), &assets);
    Requester& r = world.CreateGameObject("r").AddComponent<Requester>();
    auto request = assets.Load<Blade>("blades/katana", &r, [&r](std::shared_ptr<const Blade> b) {
        r.events.push_back("loaded " + std::to_string(Time::FrameCount()) + " " + b->Address());
    });
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(assets.PendingCount(), 1u);
    Step();
    ASSERT_TRUE(request.Succeeded()) << request.Error();
    EXPECT_EQ(request.Result()->cost, 10);
    // The completion ran before the frame's Update.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].rfind("loaded ", 0), 0u);
    // The prefix "loaded " is 7 characters, so the search starts at the frame number and finds the
    // space after it. For frame 1 the event is "loaded 1 blades/katana" and the substring starts
    // at index 8. This way the test does not depend on the actual frame count.
    EXPECT_EQ(r.events[0].substr(r.events[0].find(' ', 7)), " blades/katana");
    EXPECT_EQ(r.events[1].rfind("update ", 0), 0u);

    // A failed load follows the same path as a good one: the request becomes done in the next Step
    // and carries its error, with no requester or callback needed.
    auto missing = assets.Load<Blade>("blades/nowhere");
    Step();
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(missing.Error(), "unknown address");
}

TEST_F(AsyncTest, RequestsMadeByACompletionWaitForTheFollowingFrame) {
    AssetRequest<Handle<GameObject>> second;
    auto first = assets.Load<Blade>("blades/katana", nullptr, [&](std::shared_ptr<const Blade> b) {
        second = assets.Instantiate(b->model.address, nullptr);
    });
    Step();
    EXPECT_TRUE(first.IsDone());
    ASSERT_TRUE(second.Valid());
    // The request was made while this Step was delivering completions. It has to stay pending
    // here, or a chain of completions could load without end inside a single frame.
    EXPECT_FALSE(second.IsDone());
    Step();
    ASSERT_TRUE(second.Succeeded());
    EXPECT_EQ(second.Result()->Name(), "Sentry");
}

TEST_F(AsyncTest, RoutineAwaitsALoad) {
    Requester& r = world.CreateGameObject("r").AddComponent<Requester>();
    r.StartRoutine(r.AwaitBlade("blades/tanto"));
    EXPECT_FALSE(r.routineDone);
    Step();
    EXPECT_TRUE(r.routineDone);
    ASSERT_NE(r.blade, nullptr);
    EXPECT_EQ(r.blade->cost, 5);
}

TEST_F(AsyncTest, CompletionForADestroyedRequesterOrParentIsDropped) {
    GameObject& owner = world.CreateGameObject("owner");
    Requester& r = owner.AddComponent<Requester>();
    int callbacks = 0;
    auto load = assets.Load<Blade>("blades/katana", &r, [&](std::shared_ptr<const Blade>) { ++callbacks; });
    auto label =
        assets.LoadAllWithLabel<Blade>("Item_Weapon", &r, [&](std::shared_ptr<const Blade>) { ++callbacks; });
    auto inst = assets.Instantiate("templates/sentry", nullptr, &r, [&](GameObject&) { ++callbacks; });
    GameObject& parent = world.CreateGameObject("parent");
    auto orphan = assets.Instantiate("templates/sentry", &parent.GetTransform(), nullptr,
                                     [&](GameObject&) { ++callbacks; });
    // All four requests are still pending at this point. The first three are tied to r, which goes
    // with its owner; orphan has a null requester, so the loss of its parent is the sole reason
    // for dropping it.
    Destroy(owner);
    Destroy(parent);
    // A request for an already destroyed requester is dropped at once.
    EXPECT_TRUE(assets.Load<Blade>("blades/katana", &r).WasDropped());
    // The second Step gives a completion that was merely late a chance to show up in the count.
    Step();
    Step();
    EXPECT_EQ(callbacks, 0);
    for (bool dropped : {load.WasDropped(), label.WasDropped(), inst.WasDropped(), orphan.WasDropped()})
        EXPECT_TRUE(dropped);
    // A dropped request still counts as done, so code that polls IsDone() does not wait for a
    // result that will not come.
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(world.Find("Sentry"), nullptr);  // no orphan instances were built
}

TEST_F(AsyncTest, SceneLoadReplacesTheSceneOnALaterFrame) {
    GameObject& keeper = world.CreateGameObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    world.CreateGameObject("Old");
    LevelData* loaded = nullptr;
    auto request = assets.LoadScene(
        "levels/yard", [&](LevelData& l) { loaded = &l; }, &keeper);
    Step();
    ASSERT_TRUE(request.Succeeded()) << request.Error();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(request.Result().Get(), loaded);
    EXPECT_EQ(loaded->Address(), "levels/yard");
    EXPECT_EQ(world.Find("Old"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_NE(world.Find("Guard A"), nullptr);

    // Loading again replaces the first level, whose holder goes with it.
    auto again = assets.LoadScene("levels/yard");
    Step();
    ASSERT_TRUE(again.Succeeded());
    // The result is a handle, so it turns false once the first level's holder is gone. The raw
    // pointer in loaded gets no such update and must not be read after the second load.
    EXPECT_FALSE(request.Result());
    EXPECT_EQ(world.FindObjectsOfType<LevelData>().size(), 1u);
}

}  // namespace
}  // namespace vantora::test
