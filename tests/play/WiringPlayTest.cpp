// The screens between levels reached the way a player reaches them, from a real start: an
// item-award stop, a bonus level's win, the contract screen and its overview, a skin unlocked by
// finishing its contracts, and the contract-complete screen with its unlock boxes and cards.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/Fields.h"
#include "engine/ui/Selectable.h"
#include "game/flow/LevelController.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemCache.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/persistence/SaveState.h"
#include "game/screens/BonusWinScreen.h"
#include "game/screens/WinScreen.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "tests/play/PlayRig.h"

namespace vantora::play {
namespace {

namespace fs = std::filesystem;
using game::SaveState;

// The shipped content with one more harbour contract in front of the shipped one, mixing an
// item-award stop and a bonus level into shipped scenes (the shipped contracts have neither yet).
std::string ContentWithMixedContract(const fs::path& dir) {
    const fs::path source = VANTORA_SOURCE_DIR "/assets", root = dir / "assets";
    // A copy, not links: the asset system refuses files that lead out of its folder.
    fs::copy(source, root, fs::copy_options::recursive);
    std::ofstream(root / "content/contract-mixed.json") << R"({"type": "ContractObject", "fields": {
        "orderIndex": 1, "targetName": "contract.1-1.target", "subTitle": "The harbour warehouses",
        "catchPhrase": "Nobody leaves my docks.", "reward": 250, "subLevels": [
        {"sceneReference": "levels/w1-1", "type": "normal"},
        {"sceneReference": "levels/w1-2", "type": "itemAward"},
        {"sceneReference": "levels/w1-4", "type": "bonus"},
        {"sceneReference": "levels/w1-5", "type": "boss"}]}})";
    std::ofstream(root / "content/world-1.json")
        << R"({"type": "WorldObject", "fields": {"worldName": "world.1.name",
              "contracts": ["content/contract-mixed", "content/contract-1-1"]}})";
    Json catalogue = Json::parse(std::ifstream(source / "catalogue.json"));
    catalogue["assets"].push_back({{"address", "content/contract-mixed"},
                                   {"kind", "definition"},
                                   {"labels", Json::array({"Content"})},
                                   {"file", "content/contract-mixed.json"}});
    std::ofstream(root / "catalogue.json") << catalogue.dump(1);
    return root.string();
}

class WiringPlay : public PlayTest {
  protected:
    static void SaveAt(int contract, int subLevel, int coins) {
        SaveState::State& r = SaveState::Current();
        r.currentWorld = 1;
        r.currentContract = contract;
        r.currentSubLevel = subLevel;
        r.currency = coins;
        SaveState::Save();
        SaveState::Reset();
    }
    static bool Shown(const Handle<GameObject>& g) { return g && g->ActiveInHierarchy(); }
    // Start sequence done, the announcer (if any) confirmed and the loading screen open.
    static bool Ready(PlayRig& rig) { return rig.ReadyForTap(); }
    // Walks to the level's exit and waits for the win.
    static bool WinByTheExit(PlayRig& rig) {
        GameObject* exit = rig.GetWorld().Find("Exit");
        if (!exit) return false;
        rig.WalkTo(
            exit->GetTransform().Position(), 60, [] { return false; }, 0.05f);
        return rig.Frames(30, [&] { return rig.LevelEnded(); });
    }
};

TEST_F(WiringPlay, AnItemAwardStopSellsItemsAndGoesOnToTheNextLevel) {
    const std::string assets = ContentWithMixedContract(dir);
    SaveAt(0, 1, 1000);
    PlayRig rig({}, assets);
    ASSERT_TRUE(Ready(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(level->isItemOfferScene);
    // The stop opens its offer by itself: there is no level to play here.
    ASSERT_TRUE(rig.Frames(120, [&] { return level->inItemScreen && Shown(level->itemCollectionScreen); }));
    auto* offer = level->itemCollectionScreen->GetComponent<game::ItemSelectionScreen>();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->IsSubLevelOffer());
    ASSERT_EQ(offer->ItemBoxes().size(), 3u);
    for (int n = 0; n < 2; ++n) {
        const auto type = offer->Box(n)->ConnectedItem()->type;
        EXPECT_TRUE(type == game::ItemObject::Type::Consumable || type == game::ItemObject::Type::Booster)
            << n;
    }
    const auto bought = offer->Box(0)->ConnectedItem();
    offer->Box(0)->Acquire();
    rig.Frames(2);
    EXPECT_TRUE(offer->Box(0)->Acquired());
    EXPECT_EQ(SaveState::Current().currency, 1000 - bought->cost);
    EXPECT_FALSE(level->LevelStarted()) << "an item-award stop is never played";
    ASSERT_TRUE(offer->continueButton && offer->continueButton->ActiveSelf());
    offer->continueButton->GetComponent<Button>()->Click();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-4"; }));
    EXPECT_EQ(SaveState::Current().currentSubLevel, 2);
    EXPECT_EQ(SaveState::LoadFile()->currency, 1000 - bought->cost) << "the purchase is saved";
}

TEST_F(WiringPlay, ABonusLevelCountsDownAndItsWinPaysTheTimeLeft) {
    const std::string assets = ContentWithMixedContract(dir);
    SaveAt(0, 2, 0);
    PlayRig rig({}, assets);
    ASSERT_TRUE(Ready(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(level->isBonusScene);
    rig.Tap();
    rig.Frames(60);
    EXPECT_FALSE(level->LevelStarted()) << "the ninja waits for GO!";
    ASSERT_TRUE(rig.StartLevel());
    EXPECT_TRUE(level->bonusTimer.Running());
    ASSERT_TRUE(WinByTheExit(rig));
    ASSERT_TRUE(rig.Frames(60, [&] { return Shown(level->bonusWinScreen); }));
    const float left = level->bonusTimer.levelTime;
    EXPECT_GT(left, 0.0f);
    const int pending = SaveState::Cache().temporaryCurrency;
    const int timeBonus = game::BonusWinScreen::TimeBonusFor(left, 5);
    EXPECT_GT(timeBonus, 0);
    EXPECT_EQ(game::BonusWinScreen::totalCoins, pending + timeBonus);
    auto* screen = level->bonusWinScreen->GetComponent<game::BonusWinScreen>();
    ASSERT_NE(screen, nullptr);
    screen->DeclineDoubling();
    rig.Frames(2);
    EXPECT_EQ(SaveState::Current().currency, pending + timeBonus) << "the coins and the time bonus are paid";
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-5"; }));
}

TEST_F(WiringPlay, TheContractScreenShowsTheOverviewAndTheStartPanelOpensItAgain) {
    SaveAt(0, 0, 0);
    PlayRig rig;
    ASSERT_TRUE(rig.Frames(600, [] { return PlayRig::Level() && PlayRig::Level()->StartSequenceDone(); }));
    game::LevelController* level = PlayRig::Level();
    // At a contract's first level the contract screen introduces it.
    ASSERT_TRUE(Shown(level->contractScreen));
    auto* overview = level->contractScreen->GetComponentInChildren<game::DetailedLevelOverview>();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(overview->levelsTransform);
    EXPECT_EQ(overview->levelsTransform->GetTransform().Children().size(), 5u)
        << "one icon per harbour level";
    ASSERT_TRUE(overview->bossName);
    EXPECT_EQ(overview->bossName->GetText(), "Harbour boss Draven");
    EXPECT_EQ(overview->bounty->GetText(), "Bounty: 250");
    // It goes by itself; the contract panel on the start screen brings it back.
    ASSERT_TRUE(Ready(rig));
    ASSERT_TRUE(rig.Frames(6 * 60, [&] { return !Shown(level->contractScreen); }));
    ASSERT_TRUE(Shown(level->contractPanel));
    auto* panel = level->contractPanel->GetComponent<Button>();
    ASSERT_NE(panel, nullptr);
    panel->Click();
    rig.Frames(2);
    EXPECT_TRUE(Shown(level->contractScreen));
    // The starting tap puts it away and opens the weapon offer.
    rig.Tap();
    EXPECT_FALSE(Shown(level->contractScreen));
    EXPECT_TRUE(level->inItemScreen);
}

TEST_F(WiringPlay, FinishingTheHarbourUnlocksTheBruteThenOffersItemsToUnlockAndShowsTheContracts) {
    SaveAt(0, 4, 1000);
    PlayRig rig;
    ASSERT_TRUE(Ready(rig));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    PlayRig::Ninja()->Won(true);  // the boss down (its fight is played in BossPlay)
    rig.Frames(5);

    // The skin of the contract's range comes first.
    const auto& skins = SaveState::Current().unlockedSkins;
    EXPECT_EQ(std::count(skins.begin(), skins.end(), "content/skin-brute"), 1);
    auto* canvas = rig.GetWorld().FindObjectOfType<game::FreeSkinUnlockCanvas>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->GetGameObject().ActiveSelf());
    rig.Frames(4 * 60);
    canvas->Continue();
    rig.Frames(2);

    // Then the contract-complete screen: 600 coins on top, and the two cheapest locked items.
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(Shown(level->winScreen));
    auto* win = level->winScreen->GetComponent<game::WinScreen>();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->unlockOfferShown);
    ASSERT_TRUE(Shown(win->itemUnlockPanel));
    std::vector<game::ItemBox*> boxes;
    for (Transform* t : win->itemUnlockGroup->GetTransform().Children())
        if (auto* b = t->GetGameObject().GetComponent<game::ItemBox>()) boxes.push_back(b);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->ConnectedItem()->GUID, "content/items/jammer-booster");
    EXPECT_EQ(boxes[1]->ConnectedItem()->GUID, "content/items/extra-life-booster");
    const int coins = SaveState::Current().currency;
    EXPECT_GE(coins, 1000 + 250 + 600);
    boxes[0]->Acquire();
    rig.Frames(2);
    EXPECT_EQ(SaveState::Current().currency, coins - 300) << "the jammer's unlock price";
    const auto& unlocked = SaveState::Current().unlockedItems;
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "content/items/jammer-booster"), unlocked.end());
    EXPECT_FALSE(boxes[1]->GetGameObject().ActiveInHierarchy()) << "one unlock per screen";

    // The contract cards and markers play; the play button goes on to the next contract.
    ASSERT_TRUE(rig.Frames(8 * 60, [&] { return win->PlayButtonShown(); }));
    auto* card = win->currentContract ? win->currentContract->GetComponent<game::DetailedContractUIFetcher>()
                                      : nullptr;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->doneFetching);
    EXPECT_EQ(card->targetText->GetText(), "Harbour boss Draven");
    ASSERT_TRUE(win->transitionContractEntry);
    win->RequestNextLevel();
    ASSERT_TRUE(rig.Frames(600, [&] { return PlayRig::Level() && PlayRig::Level() != level; }));
}

}  // namespace
}  // namespace vantora::play
