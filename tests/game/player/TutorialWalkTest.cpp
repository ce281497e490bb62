// The shipped second tutorial level, played headless: a scripted thumb steers the ninja around
// the wall in front of its start and up the corridor to the exit; the level is won once. The same
// input run twice ends in the same state, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/flow/LevelBuilder.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRig.h"
#include "tests/support/ScriptedTouches.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::ScriptedTouches;

namespace {
struct CountingLevel : ILevelHost {
    int won = 0, lost = 0;
    bool LevelStarted() const override { return true; }
    void LevelWon() override { ++won; }
    void LevelLost() override { ++lost; }
    void TurnOffControlHint() override {}
};

struct Outcome {
    int won = 0;
    int frames = 0;
    Vector3 exitPosition{0.0f};
    Vector3 finalPosition{0.0f};
    Vector3 cameraPosition{0.0f};
    bool startFound = false;
};

// Plays levels/tutorial-2 with a thumb that pushes toward each waypoint in turn (tile centres).
Outcome PlayTutorial2(const std::vector<Vector2>& waypoints) {
    Outcome out;
    Input::ResetAll();
    ScriptedTouches touches;
    CountingLevel level;
    Input::SetTouchSource(&touches);
    {
        World world;
        GameContext::Of(world).levelHost = &level;
        AssetSystem& assets =
            world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        LevelData* data = assets.Database().LoadScene("levels/tutorial-2", world);
        if (!data) return out;
        LevelBuilder::Build(*data);  // floor, walls and their static colliders
        GameObject* start = world.Find("PlayerStart");
        GameObject* exit = world.Find("Exit");
        if (!start || !exit) return out;
        out.startFound = true;
        // Stands in for the exit template until one ships: a trigger on the "Exit" layer.
        exit->SetLayer(Layers::NameToLayer("Exit"));
        auto& box = exit->AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({0.8f, 2, 0.8f});
        out.exitPosition = exit->GetTransform().Position();

        Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
        Input::GetInputHandler().blockBottom = 0;
        PlayerRigOptions options;
        options.position = start->GetTransform().Position();
        PlayerRig::SpawnCameraRig(world, options);
        PlayerController& player = PlayerRig::SpawnPlayer(world, options);
        Handle<PlayerController> alive(&player);

        std::size_t next = 0;
        const Vector2 land{200, 200};
        touches.Down(0, land);
        for (int frame = 0; frame < 50 * 20 && level.won == 0; ++frame) {
            const Vector3 p = player.Position();
            const Vector2 here{p.x, p.z};
            while (next + 1 < waypoints.size() && glm::length(waypoints[next] - here) < 0.15f) ++next;
            const Vector2 to = waypoints[next] - here;
            const float len = glm::length(to);
            // Up the screen is world forward (+Z), so the thumb's y follows the world's z.
            const Vector2 push =
                len > 1e-4f ? to / len * std::min(80.0f, 40.0f + 160.0f * len) : Vector2{0.0f};
            if (frame > 0) touches.Hold(0, land + push);
            Input::GetInputHandler().VirtualPadUpdate();
            world.Step(0.02f);
            out.frames = frame + 1;
        }
        touches.Up(0, land);
        for (int i = 0; i < 30; ++i) {
            Input::GetInputHandler().VirtualPadUpdate();
            world.Step(0.02f);
        }
        out.won = level.won;
        if (alive) out.finalPosition = alive->Position();
        if (CameraController* cam = CameraController::Of(world))
            out.cameraPosition = cam->GetTransform().Position();
    }
    Input::ResetAll();
    return out;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
}  // namespace

// Around the wall below the guard's room, then up the middle corridor.
const std::vector<Vector2> kWayOut = {{3.5f, -8.5f}, {3.5f, -6.5f}, {5.5f, -6.5f}, {5.5f, -1.0f}};

TEST(TutorialWalk, TheNinjaWalksFromTheStartToTheExitAndWinsOnceTheSameWayTwice) {
    const Outcome first = PlayTutorial2(kWayOut);
    ASSERT_TRUE(first.startFound) << "levels/tutorial-2 with PlayerStart and Exit";
    EXPECT_EQ(first.won, 1) << "reached the exit after " << first.frames << " frames";
    EXPECT_LT(first.frames, 50 * 20);
    EXPECT_GT(first.finalPosition.y, 2.0f) << "lifted off at the exit";
    EXPECT_NEAR(first.finalPosition.x, first.exitPosition.x, 0.5f);

    const Outcome second = PlayTutorial2(kWayOut);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_TRUE(SameBits(second.finalPosition, first.finalPosition)) << "same input, same ninja";
    EXPECT_TRUE(SameBits(second.cameraPosition, first.cameraPosition)) << "same input, same camera";
}

TEST(TutorialWalk, StraightUpRunsIntoTheWall) {
    const Outcome blocked = PlayTutorial2({{5.5f, -1.0f}});
    ASSERT_TRUE(blocked.startFound);
    EXPECT_EQ(blocked.won, 0) << "the wall in front of the start holds for 20 s";
    EXPECT_LT(blocked.finalPosition.z, -7.5f) << "still below the wall";
}
