#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "tests/support/WallLevel.h"

using namespace vantora;

namespace {
// 20 x 20 m floor; a wall along x = 0 from z = -10 to z = 6 (a gap at the +z end); a
// separate 4 x 4 m island floor at x = 30 that no path reaches.
std::vector<WallBox> Level() {
    return {{{0, -0.5f, 0}, {10, 0.5f, 10}, 0},
            {{0, 1.25f, -2}, {0.25f, 1.25f, 8}, 0},
            {{30, -0.5f, 0}, {2, 0.5f, 2}, 0}};
}

class Navigation : public ::testing::Test {
  protected:
    World world;
    NavigationSystem* nav = nullptr;
    void SetUp() override {
        nav = &NavigationSystem::Get(world);
        ASSERT_TRUE(nav->BuildNavMesh(Level(), NavMeshBuildSettings{}));
    }
    NavMeshAgent& Agent(const Vector3& at, const char* name = "guard") {
        GameObject& g = world.CreateGameObject(name);
        g.GetTransform().SetPosition(at);
        return g.AddComponent<NavMeshAgent>();
    }
};
}  // namespace

TEST_F(Navigation, NearestWalkablePointFoundAndNotFound) {
    struct Case {
        const char* what;
        Vector3 source;
        float maxDistance;
        int mask;
        bool found;
        Vector3 expected;  // checked in x and z
    };
    const Case cases[] = {
        {"on open floor", {-5, 0, 3}, 0.5f, NavMesh::kAllAreas, true, {-5, 0, 3}},
        {"above the floor", {-5, 1, 3}, 1.5f, 1, true, {-5, 0, 3}},
        {"too high above", {-5, 3, 3}, 1.0f, 1, false, {}},
        {"inside the wall, short reach", {0, 0, -2}, 0.3f, 1, false, {}},
        {"inside the wall, long reach", {0.1f, 0, -2}, 1.0f, 1, true, {0.55f, 0, -2}},
        {"area mask without the floor", {-5, 0, 3}, 0.5f, 2, false, {}},
        {"off the level", {50, 0, 50}, 2.0f, 1, false, {}},
    };
    for (const Case& c : cases) {
        const auto hit = NavMesh::SamplePosition(c.source, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.found) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, c.expected.x, 0.12f) << c.what;
        EXPECT_NEAR(hit->position.z, c.expected.z, 0.12f) << c.what;
        EXPECT_NEAR(hit->position.y, 0.0f, 0.15f) << c.what;
        EXPECT_LE(hit->distance, c.maxDistance) << c.what;
        EXPECT_EQ(hit->mask, 1) << c.what;
    }
}

TEST_F(Navigation, AgentWalksAroundTheWallAndStopsAtItsStoppingDistance) {
    NavMeshAgent& agent = Agent({-3, 0, -6});
    agent.stoppingDistance = 1.5f;
    agent.speed = 4;
    ASSERT_TRUE(agent.SetDestination({3, 0, -6}));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_NEAR(agent.Destination().x, 3.0f, 0.05f);  // read back in the same frame
    EXPECT_NEAR(agent.Destination().y, 0.0f, 0.15f);
    float maxZ = -1e9f;
    int frames = 0;
    for (; frames < 600; ++frames) {
        world.Step(1.0f / 30);
        const Vector3 p = agent.GetTransform().Position();
        maxZ = std::max(maxZ, p.z);
        // never inside the wall (half thickness 0.25, agent radius 0.3)
        if (p.z < 6.0f) {
            EXPECT_GT(std::abs(p.x), 0.25f + 0.25f) << "frame " << frames;
        }
        if (!agent.PathPending() && agent.HasPath() && glm::length(agent.Velocity()) == 0.0f && frames > 5)
            break;
    }
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(maxZ, 6.0f);  // went round the end of the wall
    const Vector3 p = agent.GetTransform().Position();
    Vector3 flat = agent.Destination() - p;
    flat.y = 0;
    EXPECT_NEAR(glm::length(flat), 1.5f, 0.02f);
    EXPECT_LE(agent.RemainingDistance(), 1.5f + 0.05f);
    // ~26 m around the wall at 4 m/s: it took the time walking should, not much more.
    EXPECT_LT(frames, 8 * 30);
}

TEST_F(Navigation, TurningTakesTheTimeTheAngularSpeedGives) {
    NavMeshAgent& agent = Agent({-5, 0, 8});
    agent.angularSpeed = 90;
    agent.GetTransform().SetYaw(0);  // facing +z; the walk goes -z, long enough to finish the turn
    ASSERT_TRUE(agent.SetDestination({-5, 0, -8}));
    float t = 0, doneAt = -1;
    for (int i = 0; i < 150; ++i) {
        world.Step(1.0f / 60);
        t += 1.0f / 60;
        if (doneAt < 0 && std::abs(std::abs(agent.GetTransform().Yaw()) - 180.0f) < 0.01f) doneAt = t;
    }
    // 180 degrees at 90 per second: 2 s, starting the frame after the path arrives.
    EXPECT_NEAR(doneAt, 2.0f, 2.5f / 60);
}

TEST_F(Navigation, FiftyAgentsSentInOneFrameGetPathsWithinAFewFramesOnABudget) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i)
        agents.push_back(
            &Agent({-8.0f + static_cast<float>(i % 10) * 0.8f, 0, -8.0f + static_cast<float>(i / 10) * 2}));
    for (auto* a : agents) ASSERT_TRUE(a->SetDestination({7, 0, -7}));
    EXPECT_EQ(nav->QueuedRequests(), 50);
    double worst = 0;
    int frames = 0;
    while (nav->QueuedRequests() > 0 && frames < 60) {
        world.Step(1.0f / 60);
        worst = std::max(worst, nav->LastProcessMicroseconds());
        ++frames;
    }
    // 48 a frame: two frames, however loaded the machine is. How long frames take is measured
    // in bench/navigation.
    EXPECT_EQ(frames, 2);
    EXPECT_GT(worst, 0.0);
    for (auto* a : agents) {
        EXPECT_FALSE(a->PathPending());
        EXPECT_TRUE(a->HasPath());
    }
    // A count of one answers one request per frame, oldest first.
    nav->SetPathsPerFrame(0);
    agents[3]->SetDestination({5, 0, 5});
    agents[1]->SetDestination({5, 0, 5});
    agents[3]->SetDestination({6, 0, 5});  // already queued: keeps its place
    EXPECT_EQ(nav->QueuedRequests(), 2);
    EXPECT_EQ(nav->ProcessRequests(), 1);
    EXPECT_FALSE(agents[3]->PathPending());
    EXPECT_TRUE(agents[1]->PathPending());
}

TEST_F(Navigation, PartialPathIsWalkedAsFarAsItGoesAndDisabledAgentsStandStill) {
    NavMeshAgent& agent = Agent({5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({30, 0, 0}));  // the island
    for (int i = 0; i < 300; ++i) world.Step(1.0f / 30);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_GT(agent.GetTransform().Position().x, 9.0f);  // at the edge of the main floor
    EXPECT_NEAR(agent.Destination().x, 30.0f, 0.1f);

    NavMeshAgent& other = Agent({-5, 0, 0}, "other");
    other.SetDestination({-5, 0, 8});
    world.Step(1.0f / 30);
    other.SetEnabled(false);
    const Vector3 before = other.GetTransform().Position();
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 30);
    EXPECT_EQ(other.GetTransform().Position(), before);
    other.SetEnabled(true);
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 30);
    EXPECT_GT(other.GetTransform().Position().z, before.z + 1.0f);
}

TEST_F(Navigation, KinematicBodyMovesWithTheAgentAndWarpJumps) {
    NavMeshAgent& agent = Agent({-5, 0, 0});
    agent.GetGameObject().AddComponent<CapsuleCollider>();
    Rigidbody& rb = agent.GetGameObject().AddComponent<Rigidbody>();
    rb.isKinematic = true;
    agent.SetDestination({-5, 0, 5});
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 30);
    EXPECT_NEAR(glm::length(rb.Position() - agent.GetTransform().Position()), 0.0f, 1e-5f);
    ASSERT_TRUE(agent.Warp({5, 0, 5}));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(rb.Position().x, 5.0f, 0.05f);
    EXPECT_NEAR(agent.GetTransform().Position().x, 5.0f, 0.05f);
}

TEST(NavMeshBuild, ThirtyMetreLevelBuildsAndBadInputIsReported) {
    const auto boxes = testlevel::MakeLevel();
    std::string error;
    auto mesh = NavMesh::Build(boxes, NavMeshBuildSettings{}, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_GT(mesh->PolygonCount(), 20);
    EXPECT_FALSE(NavMesh::Build({}, NavMeshBuildSettings{}, &error));
    EXPECT_EQ(error, "no floor or walls");
}

TEST(NavMeshSurfaceTest, BuildsFromTheLevelWallsWhenItLoadsAndReportsWhenThereAreNone) {
    World world;
    // As a level loader does it: fields set on a sleeping object, then woken.
    GameObject& level = world.CreateGameObjectDeferred("level");
    level.AddComponent<StaticWallsCollider>().SetBoxes(Level());
    NavMeshSurface& surface = level.AddComponent<NavMeshSurface>();
    surface.settings.agentRadius = 0.4f;
    surface.settings.cellSize = 0.15f;
    EXPECT_FALSE(NavigationSystem::Get(world).GetNavMesh());
    world.ActivateDeferred(level);
    ASSERT_TRUE(surface.Built());
    const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Settings().agentRadius, 0.4f);
    // the wider agent keeps farther from the wall (half thickness 0.25)
    const auto hit = NavMesh::SamplePosition({0.3f, 0, -2}, 1.0f, 1);
    ASSERT_TRUE(hit);
    EXPECT_GT(hit->position.x, 0.25f + 0.4f - 0.16f);

    World empty;
    std::vector<std::string> errors;
    const int listener = Log::AddListener([&](Log::Level l, const std::string& m) {
        if (l == Log::Level::Error) errors.push_back(m);
    });
    GameObject& bare = empty.CreateGameObject("bare level");
    bare.AddComponent<NavMeshSurface>();
    empty.Step(0.02f);  // first frame: nothing to build from
    Log::RemoveListener(listener);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NavMeshSurface on 'bare level'"), std::string::npos);
}

namespace {
// Length of a path's corner polyline.
float PathLength(const std::vector<Vector3>& corners) {
    float l = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
}
}  // namespace

TEST_F(Navigation, AGateClosesItsGapUntilOpenedAndACarvedPropIsWalkedRound) {
    // A door across the gap at the wall's +z end: the far side is reachable only through it.
    const Vector3 west{-5, 0, 8}, east{5, 0, 8};
    std::vector<Vector3> corners;
    ASSERT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathComplete);
    const int door = nav->AddVolume({{0, 1, 8}, {0.6f, 1, 2.2f}, 0}, true);
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathComplete)
        << "a new volume takes effect at the next frame's rebuild";
    nav->RebuildIfChanged();
    EXPECT_GT(nav->GetNavMesh()->GatePolygonCount(0), 0);
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathPartial);
    EXPECT_LT(corners.back().x, 0.0f) << "the partial path ends on the near side";
    nav->SetGateClosed(door, false);
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathComplete);
    nav->SetGateClosed(door, true);
    EXPECT_TRUE(nav->GateClosed(door));
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathPartial);

    // A crate in open floor: the straight line across it bends round it, clear of it by the radius.
    const Vector3 a{4, 0, -6}, b{8, 0, -6};
    ASSERT_EQ(nav->GetNavMesh()->FindPath(a, b, corners), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(PathLength(corners), 4.0f, 0.05f);
    const int crate = nav->AddVolume({{6, 0.5f, -6}, {0.5f, 0.5f, 0.5f}, 0}, false);
    nav->RebuildIfChanged();
    ASSERT_EQ(nav->GetNavMesh()->FindPath(a, b, corners), NavMeshPathStatus::PathComplete);
    EXPECT_GT(PathLength(corners), 4.2f);
    for (const Vector3& c : corners)
        EXPECT_FALSE(std::abs(c.x - 6) < 0.75f && std::abs(c.z + 6) < 0.75f)
            << "a corner inside the crate's clearance";
    // The gate stays shut across the rebuild; removing the crate frees the line again.
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathPartial);
    nav->RemoveVolume(crate);
    nav->RebuildIfChanged();
    ASSERT_EQ(nav->GetNavMesh()->FindPath(a, b, corners), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(PathLength(corners), 4.0f, 0.05f);
}

// Frames go on while a rebuild runs on its thread: the old mesh answers until the rebuild's
// frame, whatever the machine's speed, and then the mesh is the one a build at once would give,
// with a gate opened meanwhile still open and a volume added meanwhile left for the next build.
TEST_F(Navigation, ARebuildTakesOverOnItsFrameAndKeepsWhatChangedMeanwhile) {
    const Vector3 west{-5, 0, 8}, east{5, 0, 8};
    const Vector3 a{4, 0, -6}, b{8, 0, -6};
    std::vector<Vector3> corners;
    const int door = nav->AddVolume({{0, 1, 8}, {0.6f, 1, 2.2f}, 0}, true);
    const NavMesh* old = nav->GetNavMesh();
    world.Step(1.0f / 60);  // the change is seen: the rebuild starts
    ASSERT_TRUE(nav->Rebuilding());
    nav->SetGateClosed(door, false);
    const int crate = nav->AddVolume({{6, 0.5f, -6}, {0.5f, 0.5f, 0.5f}, 0}, false);
    ASSERT_GE(nav->RebuildFrames(), NavigationSystem::kRebuildFrames);
    for (int f = 1; f < nav->RebuildFrames(); ++f) {
        world.Step(1.0f / 60);
        ASSERT_EQ(nav->GetNavMesh(), old) << "frame " << f;
    }
    world.Step(1.0f / 60);
    ASSERT_NE(nav->GetNavMesh(), old) << "the rebuild took over on its frame";
    ASSERT_NE(nav->GetNavMesh(), nullptr);
    EXPECT_GT(nav->GetNavMesh()->GatePolygonCount(0), 0) << "the door is in it";
    EXPECT_EQ(nav->GetNavMesh()->FindPath(west, east, corners), NavMeshPathStatus::PathComplete)
        << "the door opened during the build stays open";
    ASSERT_EQ(nav->GetNavMesh()->FindPath(a, b, corners), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(PathLength(corners), 4.0f, 0.05f) << "the crate came after the build began";
    EXPECT_TRUE(nav->Rebuilding()) << "and starts the next one";
    nav->RebuildIfChanged();
    EXPECT_FALSE(nav->Rebuilding());
    ASSERT_EQ(nav->GetNavMesh()->FindPath(a, b, corners), NavMeshPathStatus::PathComplete);
    EXPECT_GT(PathLength(corners), 4.2f) << "now it is walked round";
    nav->RemoveVolume(crate);
}
