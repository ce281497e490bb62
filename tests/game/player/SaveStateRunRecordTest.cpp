#include <gtest/gtest.h>
#include "engine/app/Files.h"
#include "game/core/GameContext.h"
#include "tests/support/TempPath.h"

#include <filesystem>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/player/SaveStateRunRecord.h"

using namespace vantora;
using namespace vantora::game;

TEST(SaveStateRunRecord, TheNinjaReadsAndWritesTheSaveRecord) {
    const auto dir = vantora::test::TempPath("vantora_player_record_test");
    std::filesystem::remove_all(dir);
    App::SetDataDir(dir);
    SaveState::Reset();
    SaveState::Current().playerHealth = 60;
    SaveState::Current().playerArmor = 5;
    {
        World world;
        GameContext::Of(world).runRecord = &SaveStateRunRecord::Shared();
        auto& player = world.CreateGameObject("ninja").AddComponent<PlayerController>();
        player.defaultSkin.address = "skins/default";
        world.Step(0.02f);
        EXPECT_EQ(player.HealthPoints(), 60) << "the run's saved health";
        EXPECT_EQ(player.Armor(), 5);
        PlayerController::Heal(world, 25);
        EXPECT_EQ(SaveState::Current().playerHealth, 85);
        EXPECT_EQ(player.HealthPoints(), 85);
        EXPECT_EQ(SaveState::Current().selectedSkin, "skins/default")
            << "no skin selected: the default is recorded";
        ASSERT_EQ(SaveState::Current().unlockedSkins.size(), 1u);
        EXPECT_TRUE(Files::Exists(SaveState::Path())) << "and saved";
        EXPECT_TRUE(SaveStateRunRecord::Shared().HasUnlockedSkin("skins/default"));
    }
    SaveState::Reset();
    App::SetDataDir({});
    std::filesystem::remove_all(dir);
}
