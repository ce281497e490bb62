/*
 * Pins down which hooks a component receives, in what order and in which frame. Recorder writes
 * each hook into the log that gLog points at, and tests compare what Take returns after each
 * action or World::Step. Destruction is deferred: Destroy only marks, and the objects go at the
 * end of the next step. The last test is separate and checks that system lookups stay right as
 * systems come and go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace vantora;

namespace {
// Set only while a Lifecycle test runs; Rec does nothing when it is null. A World local to the
// test body is gone before TearDown clears this.
std::vector<std::string>* gLog = nullptr;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Rec(const char* hook) {
        if (gLog) gLog->push_back(id + "." + hook);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
  protected:
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // Empties the log as it reads it, so each expectation covers only the hooks since the previous
    // call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};
using Hooks = std::vector<std::string>;
}  // namespace

TEST_F(Lifecycle, HookOrderAcrossEnableDisableDestroy) {
    World world;
    world.GetTime().fixedDeltaTime = 0.02f;
    GameObject& g = world.CreateGameObject("g");
    auto& r = g.AddComponent<Recorder>("r");
    EXPECT_EQ(Take(), (Hooks{"r.Awake", "r.OnEnable"}));

    world.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (Hooks{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        Hooks expected;
    };
    // The rows run in order and each relies on the state the previous ones left. OnEnable and
    // OnDisable follow the combined state, component enabled and object active, so they fire only
    // when that changes: enabling the component while its object is off logs nothing, and the hook
    // comes when the object is switched on.
    const Step steps[] = {
        {"disable component", [&] { r.SetEnabled(false); }, {"r.OnDisable"}},
        {"disable again is silent", [&] { r.SetEnabled(false); }, {}},
        {"object off while component off", [&] { g.SetActive(false); }, {}},
        {"component on while object off", [&] { r.SetEnabled(true); }, {}},
        {"object on", [&] { g.SetActive(true); }, {"r.OnEnable"}},
        {"object off", [&] { g.SetActive(false); }, {"r.OnDisable"}},
        {"object on", [&] { g.SetActive(true); }, {"r.OnEnable"}},
        {"destroy is deferred", [&] { world.Destroy(g); }, {}},
        {"end of frame destroys", [&] { world.Step(0.0f); }, {"r.OnDisable", "r.OnDestroy"}},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(Take(), s.expected) << s.what;
    }
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndDestroyWithoutWakeIsSilent) {
    World world;
    GameObject& parent = world.CreateGameObject("parent");
    parent.SetActive(false);
    GameObject& child = world.CreateGameObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag was true all along; it wakes because the last inactive ancestor is
    // switched on.
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Hooks{"c.Awake", "c.OnEnable"}));

    GameObject& sleeper = world.CreateGameObject("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>("s");
    world.Destroy(sleeper);
    world.Step(0.0f);
    // The step also logs hooks for the awake component "c", so only entries that begin with "s."
    // count against the sleeper.
    for (const auto& entry : Take())
        EXPECT_NE(entry.rfind("s.", 0), 0u) << "a component that never woke gets no hooks: " << entry;
}

TEST_F(Lifecycle, DeferredCreationWakesAfterSetUp) {
    World world;
    GameObject& root = world.CreateGameObjectDeferred("root");
    auto& a = root.AddComponent<Recorder>("a");
    GameObject& child = world.CreateGameObjectDeferred("child", &root.GetTransform());
    child.AddComponent<Recorder>("b");
    a.id = "A";  // a loader sets fields before anything wakes
    EXPECT_TRUE(Take().empty());
    // One call on the root wakes the whole subtree, parent before child. The capital A in the log
    // shows that the id was read at wake time, after the change above.
    world.ActivateDeferred(root);
    EXPECT_EQ(Take(), (Hooks{"A.Awake", "A.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(Lifecycle, HandlesReadEmptyOnceDestroyedAndObjectsGoAtEndOfFrame) {
    World world;
    GameObject& g = world.CreateGameObject("g");
    GameObject& child = world.CreateGameObject("child", &g.GetTransform());
    auto& r = child.AddComponent<Recorder>("r");
    Handle<GameObject> hg(g);
    Handle<Recorder> hr(r);
    Handle<Component> hc(hr);
    EXPECT_EQ(hr.Get(), &r);
    world.Destroy(g);
    // Handles read empty as soon as Destroy is called, although both objects still occupy memory
    // until the step ends.
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hr) << "children go with their parent";
    EXPECT_FALSE(hc);
    EXPECT_EQ(world.ObjectCount(), 2u) << "memory lives until the end of the frame";
    world.Step(0.016f);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(hr.Get(), nullptr);
}

TEST_F(Lifecycle, ComponentDestroyedAloneAndSurvivorsOfSceneChange) {
    World world;
    GameObject& keep = world.CreateGameObject("keep");
    GameObject& scene = world.CreateGameObject("scene");
    auto& r = keep.AddComponent<Recorder>("k");
    keep.AddComponent<Recorder>("k2");
    world.DontDestroyOnLoad(keep);
    // Destroyed before its first step, "k" never gets Start. Its OnDisable and OnDestroy come
    // after the LateUpdate of "k2", because removal happens at the end of the frame.
    world.Destroy(r);
    // Takes "scene" but spares "keep", which was marked just above.
    world.DestroySceneObjects();
    world.Step(0.0f);
    EXPECT_EQ(Take(), (Hooks{"k.Awake", "k.OnEnable", "k2.Awake", "k2.OnEnable", "k2.Start", "k2.Update",
                             "k2.LateUpdate", "k.OnDisable", "k.OnDestroy"}))
        << "a destroyed component gets no Update in its last frame";
    EXPECT_EQ(keep.Components().size(), 1u);
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Find("keep"), &keep);
    EXPECT_EQ(world.Find("scene"), nullptr);
    (void)scene;
}

TEST_F(Lifecycle, UpdatesSkipComponentsCreatedDuringTheFrameUntilTheyStart) {
    World world;
    struct Spawner : Component {
        void Update() override {
            if (!spawned) {
                spawned = true;
                GetWorld().CreateGameObject("new").AddComponent<Recorder>("n");
            }
        }
        // Limits the spawner to one object, so the second step logs hooks for a single Recorder.
        bool spawned = false;
    };
    world.CreateGameObject("s").AddComponent<Spawner>();
    // The Recorder is created in the middle of this frame's Update pass. It wakes at once, but
    // Start, and with it every update hook, waits for the next step.
    world.Step(0.01f);
    EXPECT_EQ(Take(), (Hooks{"n.Awake", "n.OnEnable"})) << "no Update or LateUpdate before Start";
    world.Step(0.01f);  // fills the first 0.02 s fixed step
    EXPECT_EQ(Take(), (Hooks{"n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}));
}

namespace {
struct SystemA : System {};
struct SystemB : System {};
// Derives from SystemA so that a lookup by base type has to find it, even after that same lookup
// has already answered null.
struct SystemA2 : SystemA {};
}  // namespace

// GetSystem remembers its answers; a system added or removed later must still be found or forgotten.
TEST(WorldSystems, LookUpsFollowSystemsAddedAndRemovedAfterAnAnswerWasRemembered) {
    World world;
    EXPECT_EQ(world.GetSystem<SystemA>(), nullptr);  // a remembered miss
    SystemB b;
    world.AddSystem(&b);
    EXPECT_EQ(world.GetSystem<SystemB>(), &b);
    EXPECT_EQ(world.GetSystem<SystemA>(), nullptr);
    SystemA2& a = world.AddSystem<SystemA2>();
    EXPECT_EQ(world.GetSystem<SystemA>(), &a) << "a miss remembered before the system came";
    EXPECT_EQ(world.GetSystem<SystemA2>(), &a);
    // The world was given a pointer to a local here, unlike SystemA2, which it created itself. The
    // local is taken out while both are alive, since b is destroyed before world.
    world.RemoveSystem(&b);
    EXPECT_EQ(world.GetSystem<SystemB>(), nullptr) << "a removed system still answered";
    EXPECT_EQ(world.GetSystem<SystemA>(), &a);
}
