#pragma once
// The shipped harbour master on an open floor, with the asset system behind it, and what the
// level would be around it: a counting head-up display and level host, and on request the
// ninja with its camera rig.
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Time.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/core/ILevelHud.h"
#include "game/opponents/Boss.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRig.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {

// Records what the boss tells the level, in order.
struct RecordingLevel : ILevelHud, ILevelHost {
    std::vector<std::string> calls;
    std::string flyingText;
    bool flyingTextShown = false;
    int won = 0;
    void AddEnemyCounter() override { calls.push_back("counter"); }
    void AddEnemyKill() override { calls.push_back("kill"); }
    void AddCurrency(int) override { calls.push_back("coins"); }
    void FlashScreen(float, float) override {}
    void ShowFlyingText(const std::string& text, float) override {
        flyingText = text;
        flyingTextShown = true;
    }
    bool LevelStarted() const override { return true; }
    void LevelWon() override {
        calls.push_back("won");
        ++won;
    }
    void LevelLost() override { calls.push_back("lost"); }
    void TurnOffControlHint() override {}
};

class BossTest : public OpponentsTest {
  protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets");
        const std::vector<WallBox> floor{{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}};
        ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(floor, NavMeshBuildSettings{}));
        GameContext::Of(*world).hud = &level;
        GameContext::Of(*world).levelHost = &level;
        Input::GetInputHandler().Unblocked();
        // As every built level has it: shots pass through one another.
        Physics::IgnoreLayerCollision(Layers::NameToLayer("Bullet"), Layers::NameToLayer("Bullet"), true);
    }
    void TearDown() override {
        Input::GetInputHandler().Unblocked();
        OpponentsTest::TearDown();
        Time::SetTimeScale(1);
    }
    // The harbour master at the origin facing +z, after its first frame.
    Boss& SpawnBoss() {
        GameObject* g = AssetSystem::Instance()->Database().Instantiate("templates/bosses/harbour-master",
                                                                        nullptr, *world);
        EXPECT_NE(g, nullptr);
        Boss* b = g ? g->GetComponent<Boss>() : nullptr;
        EXPECT_NE(b, nullptr);
        Step();
        return *b;
    }
    // The ninja and its camera, far behind the boss's back; vision keeps reading the scripted one.
    PlayerController& SpawnNinja() {
        PlayerRigOptions o;
        o.position = {0, 0, -15};
        PlayerRig::SpawnCameraRig(*world, o);
        PlayerController& p = PlayerRig::SpawnPlayer(*world, o);
        Step();
        GameContext::Of(*world).visionTarget = &ninja;
        return p;
    }
    // Puts the scripted ninja `distance` m in front of the boss's eyes, seen moving.
    void NinjaInFront(const Boss& boss, float distance) {
        const Vector3 eye = boss.fieldOfView->GetTransform().Position();
        ninja.position = eye + boss.GetTransform().Forward() * distance;
        ninja.invisible = false;
    }
    static bool Blocked() { return Input::GetInputHandler().isBlocked; }

    RecordingLevel level;
};

}  // namespace vantora::game::testing
