#pragma once
// A data folder of its own, a fresh save state on a settable clock and captured log lines for
// each save test.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Files.h"
#include "engine/services/Services.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveState.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

namespace vantora::game {
// Failure messages show a record as its file JSON and its cache.
inline void PrintTo(const SaveRecord& r, std::ostream* os) {
    *os << SaveCodec::ToJson(r) << " cache " << r.cache.temporaryCurrency << " coins, "
        << r.cache.temporaryItems.size() << " items";
}
}  // namespace vantora::game

namespace vantora::game::testing {

class PersistenceTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    float now = 100;
    std::unique_ptr<SaveState> save;  // the game's save state

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        Restart();
    }
    void TearDown() override {
        save.reset();
        vantora::testing::EndGame();
    }

    // A new start of the game: a fresh save state (nothing loaded) on the test's clock, after the
    // last one's writes have landed.
    void Restart() {
        save.reset();
        save = std::make_unique<SaveState>();
        save->SetClock([this] { return now; });
    }

    // A record with every stored field away from its fresh value.
    static SaveRecord Sample(int tag = 1) {
        SaveRecord r = SaveRecord::Fresh();
        r.statistics = {2, 30, 15, 12.5f};
        r.gameVersion = App::Version();
        r.lastPlayed = "20260101";
        r.currentWorld = 2;
        r.currentContract = 1;
        r.currentSubLevel = 3;
        r.playerHealth = 80;
        r.playerArmor = 25;
        r.currency = 1000 + tag;
        r.selectedSkin = "skin-" + std::to_string(tag);
        r.unlockedSkins = {"skin-0", "skin-" + std::to_string(tag)};
        r.unlockedItems = {"item-a", "item-b"};
        r.forceItems = {"item-b"};
        r.currentSelectedWeapon = "weapon-bow";
        r.currentItems = {"item-a"};
        r.tutorialFinished = true;
        r.usedFreeReroll = true;
        r.usedFreeRevive = true;
        r.ownsReviveBooster = true;
        r.showWeapons = false;
        return r;
    }

    // The file bytes of a record, as a save writes them.
    static std::string FileBytes(const SaveRecord& r) { return SaveCodec::Scramble(SaveCodec::ToBase64(r)); }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(Files::WriteAtomic(path, bytes));
    }

    // Log lines at warning or above plus the save code's own information lines.
    std::vector<std::string> Lines() const { return log.Texts(); }
};

}  // namespace vantora::game::testing
