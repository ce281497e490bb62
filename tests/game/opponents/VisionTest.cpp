// Vision cones and discs: what they see, the dead bodies they report, the fan they draw and
// how their range animates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/core/GameContext.h"
#include "game/opponents/CircleFOV.h"
#include "game/opponents/SectorFOV.h"
#include "game/player/PlayerController.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

class VisionTest : public OpponentsTest {
  protected:
    // A cone at `at` facing +Z; fields set before it wakes, like a level's loader does.
    SectorFOV& Cone(Vector3 at = {0, 0, 0}, float range = 10, float width = 90, bool intro = false,
                    bool withDisplay = true) {
        GameObject& g = world->CreateGameObjectDeferred("cone");
        g.GetTransform().SetPosition(at);
        SectorFOV& fov = g.AddComponent<SectorFOV>();
        fov.viewDistance = range;
        fov.viewWidth = width;
        fov.introScaling = intro;
        if (withDisplay) fov.viewMeshFilter.Reset(&FanHolder(g));
        world->ActivateDeferred(g);
        return fov;
    }
    // A guard lying on the bodies' layer with `parts` colliders (a ragdoll has several).
    TestGuard& Body(Vector3 at, int hp = 0, int parts = 1) {
        GameObject& root = world->CreateGameObject("guard");
        root.GetTransform().SetPosition(at);
        TestGuard& guard = root.AddComponent<TestGuard>();
        guard.hp = hp;
        for (int i = 0; i < parts; ++i) {
            GameObject& part = world->CreateGameObject("bone", &root.GetTransform());
            part.GetTransform().SetLocalPosition({0.3f * static_cast<float>(i), 0, 0});
            part.SetLayer(ignorePlayer);
            sight.AddSphere(part, {0, 0, 0}, 0.2f, ignorePlayer);
        }
        return guard;
    }
    static float YawOfPoint(const Vector3& p) { return std::atan2(p.x, p.z) * kRad2Deg; }
};

TEST_F(VisionTest, FindTargetsTestsRangeAndAngleStrictlyAndWallsBlock) {
    Wall({-3, 1, 5}, {1.5f, 1, 0.2f});  // a short wall in the left half of the cone
    SectorFOV& fov = Cone();
    const float atRange = 10.0f;
    // The cone's own angle measure at 30 degrees, so the boundary case is exactly on it.
    const Vector3 dir30 = DirectionFromYaw(30);
    struct Case {
        const char* name;
        Vector3 position;
        float width;
        bool seen;
    };
    const std::vector<Case> cases{
        {"ahead", {0, 0, 9.9f}, 90, true},
        {"exactly at range", {0, 0, atRange}, 90, false},
        {"beyond range", {0, 0, 10.5f}, 90, false},
        {"above counts in range", {0, 9.95f, 0.5f}, 90, true},
        {"inside the angle", dir30 * 5.0f, 61, true},
        {"exactly at half the angle", dir30 * 5.0f, 2 * AngleBetween(Vectors::Forward, dir30), false},
        {"behind", {0, 0, -2}, 90, false},
        {"behind the wall", {-3, 0, 8}, 90, false},
        {"beside the wall", {3, 0, 8}, 90, true},
    };
    for (const Case& c : cases) {
        fov.viewWidth = c.width;
        fov.ClearSighting();
        ninja.position = c.position;
        fov.FindTargets();
        EXPECT_EQ(fov.seesPlayer, c.seen) << c.name;
        EXPECT_EQ(fov.stillSeesPlayer, c.seen) << c.name;
        EXPECT_EQ(fov.CurrentColor(), c.seen ? fov.detectedColor : fov.normalColor) << c.name;
    }
}

TEST_F(VisionTest, StealthHidesOnlyFromAConeNotAlreadyWatching) {
    Wall({-3, 1, 5}, {1.5f, 1, 0.2f});
    SectorFOV& fov = Cone();
    struct Beat {
        const char* name;
        Vector3 position;
        bool invisible;
        bool seen;
    };
    // One walk, checked search by search: stickiness carries over only while in sight.
    const std::vector<Beat> walk{
        {"enters hidden", {3, 0, 8}, true, false},
        {"moves into view", {3, 0, 7}, false, true},
        {"hides while watched", {3, 0, 7}, true, true},
        {"stays watched while hidden", {2, 0, 7}, true, true},
        {"slips behind the wall", {-3, 0, 8}, true, false},
        {"back in the open, still hidden", {-1, 0, 8}, true, false},
        {"moves", {-1, 0, 8}, false, true},
        {"hides", {-1, 0, 8}, true, true},
        {"leaves the range", {0, 0, 12}, true, false},
        {"returns hidden", {0, 0, 8}, true, false},
    };
    for (const Beat& b : walk) {
        ninja.position = b.position;
        ninja.invisible = b.invisible;
        fov.FindTargets();
        EXPECT_EQ(fov.seesPlayer, b.seen) << b.name;
    }
}

TEST_F(VisionTest, GameOverAndWallBlindCones) {
    Wall({0, 1, 5}, {2, 1, 0.2f});
    SectorFOV& fov = Cone();
    ninja.position = {0, 0, 8};
    fov.FindTargets();
    EXPECT_FALSE(fov.seesPlayer);  // the wall
    fov.checkForWalls = false;     // sees through walls and ignores stealth
    ninja.invisible = true;
    fov.FindTargets();
    EXPECT_TRUE(fov.seesPlayer);
    EXPECT_EQ(fov.CurrentColor(), fov.detectedColor);
    ninja.gameOver = true;
    fov.FindTargets();
    EXPECT_FALSE(fov.seesPlayer);
    EXPECT_EQ(fov.CurrentColor(), fov.normalColor);
}

TEST_F(VisionTest, DeadBodiesAreReportedOnceEachThroughTheWallsLineOfSight) {
    SectorFOV& fov = Cone();
    std::vector<Vector3> reported;
    fov.OnDeadBodyDetected.Subscribe([&](Vector3 p) { reported.push_back(p); });
    ninja.position = {0, 0, 50};

    // Something else on the bodies' layer (a thrown prop) comes first and must be skipped.
    GameObject& prop = world->CreateGameObject("prop");
    prop.GetTransform().SetPosition({1, 0, 1});
    sight.AddSphere(prop, {0, 0, 0}, 0.2f, ignorePlayer);
    Body({-4, 0, -4}, /*hp=*/1);  // alive: not a dead body
    Wall({5, 1, 0}, {0.2f, 1, 2});
    Body({8, 0, 0});                                        // dead, behind the wall
    TestGuard& ragdoll = Body({0, 0, -6}, 0, /*parts=*/3);  // dead, behind the cone: seen all around

    fov.FindTargets();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0].z, -6.0f, 1e-4f);
    EXPECT_TRUE(fov.seesDeadBody);
    EXPECT_TRUE(fov.HasReportedBody(ragdoll.GetGameObject().InstanceId()));

    // While reporting, nothing new; once ignored, none of the ragdoll's other bones counts again.
    fov.FindTargets();
    fov.IgnoreDeadBody();
    for (int i = 0; i < 3; ++i) fov.FindTargets();
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_FALSE(fov.seesDeadBody);

    // A second dead guard in the open is the next report.
    Body({3, 0, -3});
    fov.FindTargets();
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(VisionTest, NoBodySearchWhileThePlayerIsSeen) {
    SectorFOV& fov = Cone();
    int reports = 0;
    fov.OnDeadBodyDetected.Subscribe([&](Vector3) { ++reports; });
    Body({0, 0, -3});
    ninja.position = {0, 0, 5};
    fov.FindTargets();
    EXPECT_TRUE(fov.seesPlayer);
    EXPECT_EQ(reports, 0);
    ninja.position = {0, 0, 50};
    fov.FindTargets();
    EXPECT_EQ(reports, 1);
}

TEST_F(VisionTest, AnOpenFanCastsOneRayPerDegreeAndIsBuiltOnce) {
    SectorFOV& fov = Cone();
    Step();
    MeshFilter* filter = fov.GetGameObject().GetComponent<MeshFilter>();
    Renderer* renderer = fov.GetGameObject().GetComponent<Renderer>();
    ASSERT_EQ(filter->SharedMesh(), fov.viewMesh);
    EXPECT_EQ(fov.LastSweepRays(), 91);
    EXPECT_EQ(fov.viewPoints.size(), 91u);
    EXPECT_EQ(fov.viewMesh->Vertices().size(), 92u);
    EXPECT_EQ(fov.viewMesh->Triangles(0).size(), 90u * 3u);
    EXPECT_EQ(fov.viewMesh->Name(), "View Mesh");
    EXPECT_EQ(renderer->GetMaterial()->GetFloat("_viewDistance"), 10.0f);
    // Outer vertices lie on the range; uvs map 20 m to 1.
    EXPECT_NEAR(glm::length(fov.viewMesh->Vertices()[46]), 10.0f, 1e-4f);
    EXPECT_NEAR(fov.viewMesh->UVs()[46].y, 0.5f, 1e-4f);
    const auto builds = fov.MeshBuilds();

    Step(5);  // unchanged pose and static walls: the sweep is reused
    EXPECT_EQ(fov.LastSweepRays(), 0);
    EXPECT_EQ(fov.MeshBuilds(), builds);

    // Moving and turning in the open recasts but draws the same fan: no rebuild.
    fov.GetTransform().SetPosition({3, 0, -2});
    fov.GetTransform().SetYaw(37);
    Step();
    EXPECT_EQ(fov.LastSweepRays(), 91);
    EXPECT_EQ(fov.MeshBuilds(), builds);
}

TEST_F(VisionTest, EdgesAreBisectedToASixteenthOfADegree) {
    // A wall across the right half; its left end is a corner between two rays.
    Wall({11, 1, 5}, {9, 1, 0.5f});
    SectorFOV& fov = Cone();
    Step();
    const float corner = YawOfPoint({2, 0, 5.5f});  // the back-left corner, about 19.98 degrees
    EXPECT_EQ(fov.LastSweepRays(), 91 + 4);
    // One or two edge points (a side the bisection never landed on adds none).
    ASSERT_GE(fov.viewPoints.size(), 92u);
    ASSERT_LE(fov.viewPoints.size(), 93u);
    // The last miss and the first hit bracket the corner.
    Vector3 a{0}, b{0};
    for (std::size_t k = 1; k < fov.viewPoints.size(); ++k)
        if (glm::length(fov.viewPoints[k - 1]) > 9.9f && glm::length(fov.viewPoints[k]) < 9.9f) {
            a = fov.viewPoints[k - 1];
            b = fov.viewPoints[k];
        }
    ASSERT_NE(b, Vector3{0});
    EXPECT_LT(YawOfPoint(a), corner);
    EXPECT_GT(YawOfPoint(b), corner);
    EXPECT_LE(YawOfPoint(b) - YawOfPoint(a), 1.0f / 16.0f + 1e-3f);
    // With a finer bisection the bracket shrinks accordingly.
    fov.edgeResolveIterations = 8;
    Step();
    EXPECT_EQ(fov.LastSweepRays(), 91 + 8);
}

TEST_F(VisionTest, AClearSweepAfterANotchedOneRedrawsTheNotchAway) {
    // A pillar in the middle of the cone; first and last rays pass it.
    Wall({0, 1, 4}, {0.5f, 1, 0.5f});
    SectorFOV& fov = Cone();
    Step();
    float nearest = 100;
    for (const Vector3& v : fov.viewMesh->Vertices())
        if (v != Vector3{0}) nearest = std::min(nearest, glm::length(v));
    ASSERT_LT(nearest, 4.0f);  // the notch is drawn
    // Step into the open: every ray now reaches the range.
    fov.GetTransform().SetPosition({50, 0, 0});
    Step();
    ASSERT_EQ(fov.viewMesh->Vertices().size(), 92u);
    for (std::size_t k = 1; k < fov.viewMesh->Vertices().size(); ++k)
        EXPECT_NEAR(glm::length(fov.viewMesh->Vertices()[k]), 10.0f, 1e-3f) << k;
}

TEST_F(VisionTest, AStaticConeWithIntroScalingIsDrawnAtItsFullRange) {
    Wall({0, 1, 6}, {0.5f, 1, 0.5f});
    GameObject& g = world->CreateGameObjectDeferred("static cone");
    g.SetStatic(true);
    SectorFOV& fov = g.AddComponent<SectorFOV>();
    fov.viewDistance = 8;
    fov.viewWidth = 60;
    fov.viewMeshFilter.Reset(&FanHolder(g));
    world->ActivateDeferred(g);
    StepSeconds(1.0f);
    EXPECT_LT(fov.viewDistance, 8.0f);
    StepSeconds(1.5f);
    EXPECT_EQ(fov.viewDistance, 8.0f);
    EXPECT_TRUE(fov.isStatic);
    float farthest = 0;
    for (const Vector3& v : fov.viewMesh->Vertices()) farthest = std::max(farthest, glm::length(v));
    EXPECT_NEAR(farthest, 8.0f, 1e-3f);
    // Built once at full range, then left alone.
    const auto builds = fov.MeshBuilds();
    Step(10);
    EXPECT_EQ(fov.MeshBuilds(), builds);
    fov.RefreshMesh();
    Step();
    EXPECT_EQ(fov.MeshBuilds(), builds);  // same outline: nothing to rebuild
}

TEST_F(VisionTest, DegenerateConeWidths) {
    SectorFOV& thin = Cone({0, 0, 0}, 10, 0.3f);  // rounds to zero steps
    SectorFOV& none = Cone({5, 0, 0}, 10, 0.0f);
    Step();
    EXPECT_EQ(thin.LastSweepRays(), 2);
    EXPECT_EQ(thin.viewMesh->Vertices().size(), 3u);
    for (const Vector3& v : thin.viewMesh->Vertices()) EXPECT_FALSE(std::isnan(v.x));
    EXPECT_TRUE(none.viewMesh->Vertices().empty());
}

TEST_F(VisionTest, RangeScaling) {
    SectorFOV& fov = Cone({0, 0, 0}, 8, 90, /*intro=*/true);
    StepSeconds(1.9f);
    EXPECT_LT(fov.viewDistance, 8.0f);
    EXPECT_GT(fov.viewDistance, 7.0f);
    StepSeconds(0.1f);
    EXPECT_EQ(fov.viewDistance, 8.0f);
    EXPECT_FALSE(fov.scale);

    // Shrinking to nothing switches the cone off; it then reports nothing.
    ninja.position = {0, 0, 3};
    StepSeconds(0.5f);
    EXPECT_TRUE(fov.seesPlayer);
    fov.ScaleTo(0.1f, 40);
    StepSeconds(0.5f);
    EXPECT_FALSE(fov.Visible());
    EXPECT_FALSE(fov.seesPlayer);
    fov.ResetScaleInstantly();
    EXPECT_TRUE(fov.Visible());
    EXPECT_EQ(fov.viewDistance, 8.0f);

    // A volume configured with range 0 has nothing to reset to.
    SectorFOV& zero = Cone({5, 0, 0}, 0, 90);
    zero.ScaleInstantlyTo(3);
    zero.ResetScaleInstantly();
    EXPECT_EQ(zero.viewDistance, 3.0f);
}

TEST_F(VisionTest, VisibleSwitchesTheRenderer) {
    SectorFOV& fov = Cone();
    Step();
    Renderer* renderer = fov.GetGameObject().GetComponent<Renderer>();
    fov.SetVisible(false);
    EXPECT_FALSE(renderer->Enabled());
    fov.SetVisible(true);
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_EQ(renderer->GetMaterial()->GetColor("_Tint"), fov.normalColor);
}

TEST_F(VisionTest, CircleSeesThroughWallsButNotThroughStealth) {
    Wall({0, 1, 2}, {3, 1, 0.2f});
    GameObject& g = world->CreateGameObjectDeferred("disc");
    GameObject& sprite = world->CreateGameObject("sprite", &g.GetTransform());
    SpriteRenderer& tint = sprite.AddComponent<SpriteRenderer>();
    CircleFOV& fov = g.AddComponent<CircleFOV>();
    fov.viewDistance = 4;
    fov.introScaling = false;
    world->ActivateDeferred(g);
    Step();
    EXPECT_EQ(sprite.GetTransform().LocalScale(), Vector3(8.0f));
    struct Case {
        Vector3 position;
        bool invisible;
        bool seen;
    };
    const std::vector<Case> cases{{{0, 0, 3}, false, true},  // behind the wall, all around
                                  {{0, 0, -3.9f}, false, true},
                                  {{0, 0, 4}, false, false},  // range is strict
                                  {{0, 0, 3}, true, false}};  // stealth always hides
    for (const Case& c : cases) {
        ninja.position = c.position;
        ninja.invisible = c.invisible;
        fov.FindTargets();
        EXPECT_EQ(fov.seesPlayer, c.seen);
        EXPECT_EQ(tint.Colour(), c.seen ? fov.detectedColor : fov.normalColor);
    }
}

TEST_F(VisionTest, ConesWatchThePlayerControllerOnceItPublishesItself) {
    GameContext::Of(*world).visionTarget = nullptr;
    SectorFOV& fov = Cone();
    fov.FindTargets();
    EXPECT_EQ(GameContext::Of(*world).visionTarget, nullptr);
    EXPECT_FALSE(fov.seesPlayer);
    GameObject& player = world->CreateGameObject("ninja");
    player.GetTransform().SetPosition({1, 0, 6});
    player.AddComponent<PlayerController>();
    ASSERT_NE(GameContext::Of(*world).visionTarget, nullptr);
    EXPECT_EQ(GameContext::Of(*world).visionTarget->TargetPosition(), Vector3(1, 0, 6));
    fov.FindTargets();
    EXPECT_TRUE(fov.seesPlayer);
}

}  // namespace
}  // namespace vantora::game::testing
