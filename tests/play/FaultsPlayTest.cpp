// Faults a player met in the shipped game, each replayed from a real start: the wardrobe (offer
// unlock, the start screen after it, the weapon offer after a skin switch), a skipped boss, a
// game ended in the boss intro, a skin unlocked twice, the progress bar at the boss, and the
// reset that did not ask.
#include <algorithm>

#include "engine/ui/Selectable.h"
#include "game/items/CurrencyDisplay.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/menus/ResetButton.h"
#include "game/menus/SettingsToggle.h"
#include "game/persistence/SaveState.h"
#include "game/player/SkinCatalog.h"
#include "game/screens/FailScreen.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "game/skins/SkinSelection.h"
#include "game/skins/SkinUnlockProgression.h"
#include "tests/support/PlayRig.h"

namespace vantora::play {
namespace {

using game::SaveState;

class FaultsPlay : public PlayTest {
  protected:
    // A saved record at harbour sub-level `subLevel`, changed by `edit` before it is written.
    static void SaveAt(int subLevel, const std::function<void(SaveState::State&)>& edit = {}) {
        SaveState save;  // the record the next game starts from
        SaveState::State& r = save.Current();
        r.currentWorld = 1;
        r.currentContract = 0;
        r.currentSubLevel = subLevel;
        if (edit) edit(r);
        save.Save();
    }
    static bool StartShown() {
        GameObject* start = PlayRig::Level() ? PlayRig::Level()->startScreen.Get() : nullptr;
        return start && start->ActiveInHierarchy();
    }
    static int Count(const std::vector<std::string>& list, const std::string& s) {
        return static_cast<int>(std::count(list.begin(), list.end(), s));
    }
    // How far the ninja goes with the stick held right for a second.
    static float StickMovesNinjaBy(PlayRig& rig) {
        const Vector3 from = PlayRig::Ninja()->Position();
        rig.stick->value = {1, 0};
        rig.Frames(60);
        rig.stick->value = {0, 0};
        return glm::length(PlayRig::Ninja()->Position() - from);
    }
    // Ready for the tap, with the start screen up.
    static bool ReadyAtStartScreen(PlayRig& rig) { return rig.ReadyForTap(StartShown); }
};

TEST_F(FaultsPlay, TheWardrobeUnlocksByOfferGivesTheStartScreenBackAndTheOfferFollowsTheNewSkin) {
    SaveAt(0, [](SaveState::State& r) { r.currency = 600; });
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    game::LevelController* level = PlayRig::Level();
    ASSERT_TRUE(rig.Frames(120, [&] { return level->skinSelectionScreen && level->itemCollectionScreen; }));
    GameObject* wardrobe = level->skinSelectionScreen.Get();
    ASSERT_TRUE(level->skinSelectionButton);
    auto* skinsButton = level->skinSelectionButton->GetComponent<Button>();
    ASSERT_NE(skinsButton, nullptr);
    skinsButton->Click();
    rig.Frames(2);
    ASSERT_TRUE(wardrobe->ActiveSelf());
    auto* selection = wardrobe->GetComponent<game::SkinSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(rig.Frames(120, [&] { return selection->Loaded(); }));

    // Gunslinger is unlocked only through a rewarded offer: the offer pays and the skin is owned.
    auto gunslinger = game::SkinCatalog::Find("content/skin-gunslinger");
    ASSERT_TRUE(gunslinger);
    selection->SwitchSkin(gunslinger);
    ASSERT_EQ(selection->CurrentButtonState(), game::SkinSelection::ButtonState::Unlock);
    selection->UnlockWithAd();
    rig.Frames(5);
    EXPECT_EQ(Count(rig.Record().Current().unlockedSkins, "content/skin-gunslinger"), 1);
    EXPECT_EQ(rig.Record().Current().currency, 600) << "an offer unlock costs no coins";

    // Ronin costs 500: with 400 coins the refusal is signalled where it can be seen, by the coin
    // display over the wardrobe (the level's HUD is still hidden).
    auto ronin = game::SkinCatalog::Find("content/skin-ronin");
    ASSERT_TRUE(ronin);
    selection->SwitchSkin(ronin);
    rig.Record().Current().currency = 400;
    const std::string worn = rig.Record().Current().selectedSkin;
    selection->UnlockWithCurrency();
    rig.Frames(3);
    EXPECT_FALSE(level->inGameScreen->ActiveInHierarchy());
    ASSERT_TRUE(level->hud.currencyDisplay && level->hud.currencyDisplay->arrow);
    EXPECT_TRUE(level->hud.currencyDisplay->arrow->ActiveInHierarchy()) << "the warning arrow shows";
    EXPECT_EQ(rig.Record().Current().selectedSkin, worn) << "nothing bought";

    // With 600 it is bought and worn, and the wardrobe closed: the start screen is back.
    rig.Record().Current().currency = 600;
    selection->UnlockWithCurrency();
    EXPECT_EQ(rig.Record().Current().selectedSkin, "content/skin-ronin");
    selection->Close();
    rig.Frames(2);
    EXPECT_FALSE(wardrobe->ActiveSelf());
    EXPECT_TRUE(StartShown()) << "settings and skins are reachable again";
    EXPECT_TRUE(skinsButton->GetGameObject().ActiveInHierarchy());

    // The tap opens the weapon offer drawn for ronin, not for the ninja.
    rig.Tap();
    GameObject* offerScreen = level->itemCollectionScreen.Get();
    ASSERT_TRUE(offerScreen->ActiveSelf());
    auto* offer = offerScreen->GetComponent<game::ItemSelectionScreen>();
    ASSERT_EQ(offer->ItemBoxes().size(), 3u);
    EXPECT_EQ(offer->Box(2)->ConnectedItem()->GUID, "content/items/heavy-blade") << "ronin's default weapon";
    EXPECT_NE(offer->Box(0)->ConnectedItem()->GUID, "content/items/heavy-blade")
        << "the free weapon is not sold";
    EXPECT_NE(offer->Box(1)->ConnectedItem()->GUID, "content/items/shuriken") << "not the ninja's signature";
}

TEST_F(FaultsPlay, SkippingTheLostBossEndsTheRunWithoutTheReward) {
    SaveAt(4, [](SaveState::State& r) {
        r.currency = 100;
        r.usedFreeRevive = true;
        r.usedFreeReroll = true;
        r.playerHealth = 60;
    });
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    ASSERT_EQ(rig.gameManager->CurrentSceneAddress(), "levels/w1-5");
    PlayRig::Ninja()->Damage(1000, PlayRig::Ninja()->Position(), 0, false);
    ASSERT_TRUE(rig.Frames(
        300, [] { return PlayRig::Level()->failScreen && PlayRig::Level()->failScreen->ActiveSelf(); }));
    auto* fail = PlayRig::Level()->failScreen->GetComponent<game::FailScreen>();
    ASSERT_NE(fail, nullptr);
    fail->RequestSkip();
    ASSERT_TRUE(rig.Frames(600, [&] { return rig.gameManager->CurrentSceneAddress() != "levels/w1-5"; }));

    const SaveState::State& r = rig.Record().Current();
    EXPECT_FALSE(r.usedFreeRevive) << "the next contract starts a fresh run";
    EXPECT_FALSE(r.usedFreeReroll);
    EXPECT_EQ(r.playerHealth, 100);
    EXPECT_EQ(r.currentSubLevel, 0);
    EXPECT_EQ(r.currency, 100) << "no contract reward for a skipped boss";
    EXPECT_EQ(rig.Record().LoadFile()->currentSubLevel, 0) << "the new position is saved";
}

// The boss blocks the ninja's input through its intro; a loss in that time and a skip left the
// input blocked, so the ninja of the next level would not move.
TEST_F(FaultsPlay, ABossLevelLeftDuringItsIntroLeavesTheNextNinjaFreeToMove) {
    SaveAt(4);
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    PlayRig::Ninja()->Damage(1000, PlayRig::Ninja()->Position(), 0, false);  // in the intro
    game::LevelController* boss = PlayRig::Level();
    ASSERT_TRUE(rig.Frames(300, [&] { return boss->failScreen && boss->failScreen->ActiveSelf(); }));
    boss->failScreen->GetComponent<game::FailScreen>()->RequestSkip();
    ASSERT_TRUE(rig.Frames(600, [&] { return PlayRig::Level() && PlayRig::Level() != boss; }));

    ASSERT_TRUE(ReadyAtStartScreen(rig));
    rig.Tap();  // the next contract opens with its weapon offer: the free default weapon
    ASSERT_TRUE(rig.Frames(30, [] { return PlayRig::Level()->inItemScreen; }));
    auto* offer = PlayRig::Level()->itemCollectionScreen->GetComponent<game::ItemSelectionScreen>();
    ASSERT_NE(offer, nullptr);
    offer->Box(2)->Acquire();
    ASSERT_TRUE(rig.StartLevel());
    EXPECT_GT(StickMovesNinjaBy(rig), 1.0f) << "the stick steers the ninja";
}

// A game that ends while the boss holds the ninja's input (its intro) leaves the next game
// started in the same process free to move: each game starts with input of its own.
TEST_F(FaultsPlay, AGameEndedDuringTheBossIntroLeavesTheNextGameFreeToMove) {
    SaveAt(4);
    {
        PlayRig boss;
        ASSERT_TRUE(ReadyAtStartScreen(boss));
        boss.Tap();
        ASSERT_TRUE(boss.StartLevel());
        boss.Frames(30);  // the intro has the input
    }
    SaveWriter::Shared().Flush();
    app::ResetForHeadlessGame(dir);
    SaveAt(1);
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    EXPECT_GT(StickMovesNinjaBy(rig), 1.0f) << "the stick steers the ninja";
}

TEST_F(FaultsPlay, ASecondWinOfTheBruteContractUnlocksNothingNewAndGoesStraightToTheWinScreen) {
    SaveAt(4, [](SaveState::State& r) { r.unlockedSkins = {"content/skin-brute"}; });
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    PlayRig::Ninja()->Won(true);
    rig.Frames(10);
    EXPECT_EQ(Count(rig.Record().Current().unlockedSkins, "content/skin-brute"), 1);
    auto* canvas = rig.GetWorld().FindObjectOfType<game::FreeSkinUnlockCanvas>();
    EXPECT_FALSE(canvas && canvas->GetGameObject().ActiveSelf())
        << "the free-skin screen does not show again";
    ASSERT_TRUE(PlayRig::Level()->winScreen);
    EXPECT_TRUE(PlayRig::Level()->winScreen->ActiveSelf());
}

TEST_F(FaultsPlay, TheProgressBarAtTheBossShowsTheStepsPlayedNotAFullBar) {
    SaveAt(4);
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    game::SkinUnlockProgression* bar = nullptr;
    for (auto* b : rig.GetWorld().FindObjectsOfType<game::SkinUnlockProgression>())
        if (b->isStartOfSubLevel && b->GetGameObject().ActiveInHierarchy()) bar = b;
    ASSERT_NE(bar, nullptr);
    rig.Frames(static_cast<int>((bar->DurationTillUnlock() + 0.5f) * 60));
    ASSERT_TRUE(bar->filling);
    // Four of the harbour contract's five levels are behind the player at the boss.
    EXPECT_FLOAT_EQ(bar->filling->fillAmount, 0.8f);
    EXPECT_EQ(bar->percentageText->GetText(), "80%") << "a whole percent, with its sign";
}

TEST_F(FaultsPlay, ResetAsksFirstAndOnlyAYesWipesTheProgress) {
    SaveAt(2, [](SaveState::State& r) { r.currency = 321; });
    PlayRig rig;
    ASSERT_TRUE(ReadyAtStartScreen(rig));
    // The reset button sits in the settings panel, opened from the start screen.
    auto* settings = rig.GetWorld().FindObjectOfType<game::SettingsToggle>();
    ASSERT_NE(settings, nullptr);
    settings->button->Click();
    rig.Frames(30);
    auto* reset = rig.GetWorld().FindObjectOfType<game::ResetButton>();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->button);
    reset->button->Click();
    rig.Frames(2);
    EXPECT_TRUE(reset->Asking());
    EXPECT_EQ(rig.Record().Current().currency, 321) << "a click alone resets nothing";
    EXPECT_EQ(rig.Record().Current().currentSubLevel, 2);
    ASSERT_TRUE(reset->cancelButton);
    reset->cancelButton->Click();
    rig.Frames(2);
    EXPECT_FALSE(reset->Asking());
    EXPECT_EQ(rig.Record().Current().currency, 321);

    reset->button->Click();
    ASSERT_TRUE(reset->confirmButton);
    reset->confirmButton->Click();
    rig.Frames(2);
    EXPECT_EQ(rig.Record().Current().currency, 0);
    EXPECT_EQ(rig.Record().Current().currentWorld, 0) << "back to the tutorial";
}

}  // namespace
}  // namespace vantora::play
