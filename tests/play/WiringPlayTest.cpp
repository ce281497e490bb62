// The screens between levels reached the way a player reaches them, from a real start: an
// item-award stop, a bonus level's win, the contract screen and its overview, a skin unlocked by
// finishing its contracts, and the contract-complete screen with its unlock boxes and cards.
#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/LevelController.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemCache.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/menus/ContractList.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/persistence/SaveState.h"
#include "game/screens/BonusWinScreen.h"
#include "game/screens/FailScreen.h"
#include "game/screens/WinScreen.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "tests/support/PlayRig.h"

namespace vantora::play {
namespace {

using game::SaveState;

class WiringPlay : public PlayTest {
  protected:
    static void SaveAt(int contract, int subLevel, int coins, int world = 1) {
        SaveState save;  // the record the next game starts from
        SaveState::State& r = save.Current();
        r.currentWorld = world;
        r.currentContract = contract;
        r.currentSubLevel = subLevel;
        r.currency = coins;
        save.Save();
    }
    static bool Shown(const Handle<GameObject>& g) { return g && g->ActiveInHierarchy(); }
    static bool Shown(const Handle<Label>& l) { return l && l->GetGameObject().ActiveInHierarchy(); }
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

// The second harbour contract: w1-6, w1-7, the supply stop, w1-8, the bonus level, the boss.
constexpr int kMixedContract = 1;
constexpr int kStop = 2, kBonus = 4;

TEST_F(WiringPlay, AnItemAwardStopSellsItemsAndGoesOnToTheNextLevel) {
    SaveAt(kMixedContract, kStop, 1000);
    PlayRig rig;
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
    EXPECT_EQ(rig.Record().Current().currency, 1000 - bought->cost);
    EXPECT_FALSE(level->LevelStarted()) << "an item-award stop is never played";
    ASSERT_TRUE(offer->continueButton && offer->continueButton->ActiveSelf());
    offer->continueButton->GetComponent<Button>()->Click();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-8"; }));
    EXPECT_EQ(rig.Record().Current().currentSubLevel, kStop + 1);
    EXPECT_EQ(rig.Record().LoadFile()->currency, 1000 - bought->cost) << "the purchase is saved";
}

TEST_F(WiringPlay, AnItemAwardStopThePlayerCannotPayForStillLetsThemGoOn) {
    SaveAt(kMixedContract, kStop, 0);  // a fresh run's purse: nothing on offer is affordable
    PlayRig rig;
    ASSERT_TRUE(Ready(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(rig.Frames(120, [&] { return level->inItemScreen && Shown(level->itemCollectionScreen); }));
    auto* offer = level->itemCollectionScreen->GetComponent<game::ItemSelectionScreen>();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->ItemBoxes().size(), 3u);
    for (int n = 0; n < 3; ++n) ASSERT_GT(offer->Box(n)->ConnectedItem()->cost, 0) << n;
    rig.Frames(2);
    ASSERT_TRUE(offer->continueButton && offer->continueButton->ActiveSelf())
        << "with no box affordable the stop must still be left";
    offer->continueButton->GetComponent<Button>()->Click();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-8"; }));
    EXPECT_EQ(rig.Record().Current().currency, 0);
}

TEST_F(WiringPlay, ABonusLevelCountsDownAndItsWinPaysTheTimeLeft) {
    SaveAt(kMixedContract, kBonus, 0);
    PlayRig rig;
    ASSERT_TRUE(Ready(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(level->isBonusScene);
    // Like every level outside the tutorial it waits on its start screen for the tap; the tap
    // starts the count, and only GO! lets the ninja move.
    ASSERT_TRUE(Shown(level->startScreen));
    game::CountdownCanvas* countdown = level->bonusTimer.countdownCanvas.Get();
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->GetGameObject().ActiveInHierarchy());
    rig.Frames(90);
    EXPECT_FALSE(level->LevelStarted()) << "no count before the tap";
    rig.Tap();
    std::vector<std::string> shown;
    bool startedEarly = false;
    rig.Frames(6 * 60, [&] {
        const bool up = countdown->GetGameObject().ActiveInHierarchy();
        if (up) {
            const std::string text = countdown->numberDisplay->GetText();
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
        startedEarly |= shown.size() < 3 && level->LevelStarted();  // while 3 or 2 shows
        return !up && !shown.empty();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_FALSE(startedEarly) << "the ninja waits for GO!";
    ASSERT_TRUE(rig.StartLevel());
    EXPECT_TRUE(level->bonusTimer.Running());
    ASSERT_TRUE(WinByTheExit(rig));
    ASSERT_TRUE(rig.Frames(60, [&] { return Shown(level->bonusWinScreen); }));
    const float left = level->bonusTimer.levelTime;
    EXPECT_GT(left, 0.0f);
    const int pending = rig.Record().Cache().temporaryCurrency;
    const int timeBonus = game::BonusWinScreen::TimeBonusFor(left, 5);
    EXPECT_GT(timeBonus, 0);
    EXPECT_EQ(game::BonusWinScreen::totalCoins, pending + timeBonus);
    auto* screen = level->bonusWinScreen->GetComponent<game::BonusWinScreen>();
    ASSERT_NE(screen, nullptr);
    screen->DeclineDoubling();
    rig.Frames(2);
    EXPECT_EQ(rig.Record().Current().currency, pending + timeBonus)
        << "the coins and the time bonus are paid";
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-9"; }));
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
    const auto& skins = rig.Record().Current().unlockedSkins;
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
    EXPECT_EQ(boxes[1]->ConnectedItem()->GUID, "content/items/stim-pack");
    const int coins = rig.Record().Current().currency;
    EXPECT_GE(coins, 1000 + 250 + 600);
    boxes[0]->Acquire();
    rig.Frames(2);
    EXPECT_EQ(rig.Record().Current().currency, coins - 300) << "the jammer's unlock price";
    const auto& unlocked = rig.Record().Current().unlockedItems;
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

TEST_F(WiringPlay, TheContractListPlaysFinishedContractsAgainAndKeepsLaterOnesLocked) {
    SaveAt(kMixedContract, 0, 500);  // the first harbour contract is behind the player
    PlayRig rig;
    ASSERT_TRUE(Ready(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(Shown(level->startScreenButtons)) << "a contract's first level shows the menu";
    Transform* open = level->startScreenButtons->GetTransform().Find("ContractsButton");
    ASSERT_NE(open, nullptr);
    open->GetGameObject().GetComponent<Button>()->Click();
    rig.Frames(2);
    ASSERT_TRUE(Shown(level->contractListScreen));
    auto* list = level->contractListScreen->GetComponent<game::ContractList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Tiles().size(), 9u) << "three contracts in each of three worlds";
    auto state = [&](int n) {
        Transform* line = list->Tiles()[static_cast<std::size_t>(n)]->GetTransform().Find("State");
        return line ? line->GetGameObject().GetComponent<Label>()->GetText() : std::string();
    };
    EXPECT_NE(state(0).find("Play again"), std::string::npos) << state(0);
    EXPECT_NE(state(1).find("Play"), std::string::npos) << state(1);
    EXPECT_EQ(state(1).find("again"), std::string::npos) << state(1);
    for (int n = 2; n < 9; ++n) {
        EXPECT_NE(state(n).find("Locked"), std::string::npos) << n;
        EXPECT_EQ(list->Tiles()[static_cast<std::size_t>(n)]->GetComponent<Button>(), nullptr) << n;
    }
    EXPECT_FALSE(list->Pick(5)) << "a contract ahead cannot be started";
    EXPECT_TRUE(Shown(level->contractListScreen));
    EXPECT_EQ(rig.Record().Current().currentContract, kMixedContract);

    // The finished harbour contract again, from its first level; the way ahead stays open.
    list->Tiles()[0]->GetComponent<Button>()->Click();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-1"; }));
    EXPECT_EQ(rig.Record().Current().currentContract, 0);
    EXPECT_EQ(rig.Record().Current().currentSubLevel, 0);
    EXPECT_EQ(rig.Record().Current().currency, 500);
    EXPECT_EQ(rig.Record().LoadFile()->finishedContracts, 1);
}

TEST_F(WiringPlay, SkippingTheLastBossSaysEveryContractIsDoneAndBackGoesOnToTheFirstHarbourContract) {
    SaveAt(2, 5, 100, /*world=*/3);  // the magnate, the content's last boss
    PlayRig rig;
    ASSERT_TRUE(Ready(rig));
    ASSERT_EQ(rig.gameManager->CurrentSceneAddress(), "levels/w3-12");
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    PlayRig::Ninja()->Damage(1000, PlayRig::Ninja()->Position(), 0, false);
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(rig.Frames(300, [&] { return Shown(level->failScreen); }));
    level->failScreen->GetComponent<game::FailScreen>()->RequestSkip();
    rig.Frames(2);

    // Not a silent loop: the list says so, and every contract can be played again.
    ASSERT_TRUE(Shown(level->contractListScreen));
    EXPECT_FALSE(Shown(level->failScreen));
    auto* list = level->contractListScreen->GetComponent<game::ContractList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Shown(list->heading)) << "every contract is done";
    ASSERT_EQ(list->Tiles().size(), 9u);
    for (const auto& tile : list->Tiles()) EXPECT_NE(tile->GetComponent<Button>(), nullptr);
    EXPECT_EQ(rig.Record().LoadFile()->finishedContracts, 9);
    EXPECT_EQ(rig.Record().Current().currency, 100) << "no reward for a skipped boss";

    // Back goes on to the saved position: the first harbour contract.
    list->Close();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() == "levels/w1-1"; }));
    EXPECT_EQ(rig.Record().Current().currentWorld, 1);
    EXPECT_EQ(rig.Record().Current().currentContract, 0);
}

}  // namespace
}  // namespace vantora::play
