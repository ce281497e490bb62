#pragma once
// A headless world on the shipped catalogue for the skin screens' tests: a data folder of its
// own, a disabled game manager (so skin availability follows the record), the save record as
// the run record, and the ninja wearing its skin.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/player/SaveStateRunRecord.h"
#include "game/player/SkinCatalog.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

namespace vantora::game::testing {

class SkinsTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    PlayerController* ninja = nullptr;
    std::unique_ptr<SaveStateRunRecord> runRecord;  // the world's run record

    // The save state of the test's game.
    SaveState& Record() const { return SaveState::Of(*world); }

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        SkinCatalog::Reset();
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        runRecord = std::make_unique<SaveStateRunRecord>(Record());
        GameContext::Of(*world).runRecord = runRecord.get();
        world->AddSystem<TweenSystem>();
        world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        GameObject& g = world->CreateGameObjectDeferred("GameManager");
        gm = &g.AddComponent<GameManager>();
        gm->SetEnabled(false);  // no start-up: only its presence matters here
        world->ActivateDeferred(g);
    }
    void TearDown() override {
        world.reset();
        tweens.reset();
        SkinCatalog::Reset();
        vantora::testing::EndGame();
    }
    void SpawnNinja() {
        GameObject& n = world->CreateGameObjectDeferred("Ninja");
        ninja = &n.AddComponent<PlayerController>();
        ninja->defaultSkin.address = "content/skin-ninja";
        world->ActivateDeferred(n);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
    static std::shared_ptr<const PlayerSkinObject> Skin(const std::string& name) {
        return SkinCatalog::Find("content/skin-" + name);
    }
};

}  // namespace vantora::game::testing
