// The ninja in a small physical level: the pad drives its rigid body, walls stop it, the exit
// trigger wins the level once; taps reach receivers through the physics ray cast.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/player/Input.h"
#include "game/player/InputReceiveHandler.h"
#include "game/player/PlayerController.h"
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

struct ScenarioFixture : ::testing::Test {
    ScriptedTouches touches;
    CountingLevel level;
    World world;
    PlayerController* player = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        Input::ResetAll();
        Input::SetTouchSource(&touches);
        GameContext::Of(world).levelHost = &level;
        Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
        Input::GetInputHandler().blockBottom = 0;

        // Floor 40 x 40 and a wall across x = 5.
        GameObject& walls = world.CreateGameObject("walls");
        walls.SetLayer(Layers::NameToLayer("Obstacle"));
        walls.SetStatic(true);
        walls.AddComponent<StaticWallsCollider>().SetBoxes(
            {{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}, {{5, 1.25f, 0}, {0.1f, 1.25f, 3}, 0}});
        // The exit: a trigger 8 m up the screen.
        GameObject& exit = world.CreateGameObject("exit");
        exit.SetLayer(Layers::NameToLayer("Exit"));
        exit.GetTransform().SetPosition({0, 1, 8});
        auto& exitBox = exit.AddComponent<BoxCollider>();
        exitBox.isTrigger = true;
        exitBox.SetSize({2, 2, 2});

        world.CreateGameObject("camera").AddComponent<CameraController>();
        GameObject& ninja = world.CreateGameObjectDeferred("ninja");
        ninja.SetLayer(Layers::NameToLayer("Player"));
        ninja.GetTransform().SetPosition({0, 0.95f, 0});
        body = &ninja.AddComponent<Rigidbody>();
        body->constraints = kFreezeRotationX | kFreezeRotationZ;
        ninja.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
        player = &ninja.AddComponent<PlayerController>();
        world.ActivateDeferred(ninja);
    }
    void TearDown() override { Input::ResetAll(); }
    // Holds the thumb `offset` pixels from where it landed for `seconds`, then lifts it.
    void Steer(Vector2 offset, float seconds) {
        const Vector2 land{200, 200};
        touches.Down(0, land);
        Frame();
        const int frames = static_cast<int>(seconds / 0.02f);
        for (int i = 0; i < frames; ++i) {
            touches.Hold(0, land + offset);
            Frame();
        }
        touches.Up(0, land + offset);
        Frame();
        touches.None();
    }
    // The level controller's part of a frame: the pad update, then the world's frame.
    void Frame() {
        Input::GetInputHandler().VirtualPadUpdate();
        world.Step(0.02f);
    }
};
}  // namespace

TEST_F(ScenarioFixture, WallsStopTheNinjaAndTheExitWinsOnce) {
    Steer({80, 0}, 3.0f);  // full speed towards the wall for 3 s: 12 m unobstructed
    const Vector3 p = player->Position();
    EXPECT_GT(p.x, 3.5f) << "it walked";
    EXPECT_LT(p.x, 5.0f - 0.1f - 0.29f) << "the wall stopped it";
    EXPECT_EQ(player->Body().Velocity().x, 0.0f) << "standing after release";
    EXPECT_NEAR(player->GetTransform().Yaw(), 90.0f, 1.0f) << "faced its movement";
    EXPECT_EQ(level.won, 0);

    player->GetTransform().SetPosition({0, 0.95f, 0});
    Steer({0, 80}, 2.5f);  // up the screen into the exit
    EXPECT_EQ(level.won, 1);
    EXPECT_TRUE(player->GameOver());
    const float y = player->Position().y;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(player->Position().y, y + 1.0f) << "lift-off";
    EXPECT_EQ(level.won, 1) << "still inside the exit: won once";
}

namespace {
struct Target : Component, IInputReceiver {
    int ups = 0;
    void OnTouch() override {}
    void OnTouchDown() override {}
    void OnTouchUp() override { ++ups; }
};
}  // namespace

TEST_F(ScenarioFixture, TapsReachReceiversThroughPhysicsRays) {
    GameObject& camObject = world.CreateGameObject("tap camera");
    camObject.GetTransform().SetPosition({0, 1, -10});
    Camera& camera = camObject.AddComponent<Camera>();
    camera.SetPixelRect(Viewport{0, 0, 1000, 800});
    GameObject& button = world.CreateGameObject("lever");
    button.GetTransform().SetPosition({0, 1, 0});
    button.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    auto& target = button.AddComponent<Target>();
    world.Step(0.02f);  // colliders join the physics world

    InputReceiveHandler handler(&camera);
    for (Vector2 tap : {Vector2{500, 400}, Vector2{900, 700}}) {
        touches.Down(0, tap);
        handler.Update();
        touches.Up(0, tap);
        handler.Update();
    }
    EXPECT_EQ(target.ups, 1) << "the tap through the screen centre hits it, the corner one does not";
}
