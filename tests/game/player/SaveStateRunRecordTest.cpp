/*
 * Runs a player against a real save record kept in a temporary data folder. Saved health and armor
 * reach the player on its first frame, while healing and the default skin travel back through
 * SaveStateRunRecord into the save.
 */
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
    // Clears out any save left by an earlier run, which could otherwise change the starting
    // values.
    std::filesystem::remove_all(dir);
    App::SetDataDir(dir);
    {
        World world;
        SaveState& save = SaveState::Of(world);
        save.Current().playerHealth = 60;
        save.Current().playerArmor = 5;
        SaveStateRunRecord record(save);
        // Set before the player's first frame, which is when it takes over the saved values.
        GameContext::Of(world).runRecord = &record;
        auto& player = world.CreateGameObject("ninja").AddComponent<PlayerController>();
        player.defaultSkin.address = "skins/default";
        world.Step(0.02f);
        EXPECT_EQ(player.HealthPoints(), 60) << "the run's saved health";
        EXPECT_EQ(player.Armor(), 5);
        // No frame runs between this call and the checks, so 60 + 25 = 85 must reach the record at
        // once.
        PlayerController::Heal(world, 25);
        EXPECT_EQ(save.Current().playerHealth, 85);
        EXPECT_EQ(player.HealthPoints(), 85);
        EXPECT_EQ(save.Current().selectedSkin, "skins/default")
            << "no skin selected: the default is recorded";
        ASSERT_EQ(save.Current().unlockedSkins.size(), 1u);
        EXPECT_TRUE(Files::Exists(SaveState::Path())) << "and saved";
        EXPECT_TRUE(record.HasUnlockedSkin("skins/default"));
        GameContext::Of(world).runRecord = nullptr;  // the record goes before the world
    }
    App::SetDataDir({});
    std::filesystem::remove_all(dir);
}
