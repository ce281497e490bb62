// The free skin along the level's flow: the announcer at a range's first level holds the start
// back until confirmed; winning the range's last level unlocks the skin and celebrates it before
// the win screen, and only "equip now" dresses the ninja in it.
#include <algorithm>

#include "engine/tween/TransformTweens.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "game/skins/SkinUnlockAnnouncer.h"
#include "game/skins/SkinUnlockOrder.h"
#include "game/skins/SkinUnlockProgression.h"
#include "game/skins/SkinUnlocker.h"
#include "tests/support/LevelFixture.h"

namespace vantora::game::testing {
namespace {

// Runs the skin unlock flow on a built level with one made-up skin and one unlock range, so the
// results do not depend on the shipped catalogue.
class UnlockFlowTest : public LevelTest {
  protected:
    std::shared_ptr<PlayerSkinObject> freeSkin = std::make_shared<PlayerSkinObject>();
    SkinUnlocker* unlocker = nullptr;
    GameObject* winShown = nullptr;

    void SetUp() override {
        LevelTest::SetUp();
        freeSkin->GUID = "skins/free";
        freeSkin->index = 3;
        freeSkin->displayName = "skin.free.name";
        // The lookup captures this fixture and knows a single id; any other id, such as the
        // skins/own used below, resolves to null.
        SkinCatalog::SetLookup([this](const std::string& a) -> std::shared_ptr<const PlayerSkinObject> {
            return a == freeSkin->GUID ? freeSkin : nullptr;
        });
    }
    void TearDown() override {
        LevelTest::TearDown();
        // The lookup set in SetUp points back into this fixture, so it must not outlive the test.
        SkinCatalog::Reset();
    }
    // The level at contract `orderIndex`, sub-level `subLevel`, in the range 3..5 (4, 5, 6 levels).
    void Level(int orderIndex, int subLevel) {
        LevelSetup s;
        s.subLevel = subLevel;
        // These counts must agree with numberOfSubLevels below at the same index: contract 3 has 4
        // levels, 4 has 5 and 5 has 6.
        s.subLevels = orderIndex == 5 ? 6 : orderIndex == 4 ? 5 : 4;
        Build(s);
        // The contract is copied, changed and swapped in, so other holders of the same object keep
        // their own orderIndex.
        auto contract = std::make_shared<ContractObject>(*gm->currentContract);
        contract->orderIndex = orderIndex;
        gm->currentContract = contract;
        auto order = std::make_shared<SkinUnlockOrder>();
        // Both ends of the range belong to it: contract 3 opens it and contract 5 ends it, with
        // one skin for the whole range.
        order->runtimeEntries = {{3, 5, {"skins/free"}}};
        order->numberOfSubLevels = {4, 4, 4, 4, 5, 6};
        // Activation is deferred so that the component already has its unlock order when it wakes.
        GameObject& g = world->CreateGameObjectDeferred("SkinUnlocker");
        unlocker = &g.AddComponent<SkinUnlocker>();
        unlocker->skinUnlockOrder = order;
        world->ActivateDeferred(g);
        Frames(1);
    }
    // Returns a reference into the live record, so assigning through it changes what the game sees
    // as owned.
    std::vector<std::string>& Unlocked() { return Record().Current().unlockedSkins; }
};

TEST_F(UnlockFlowTest, AnnouncerOnlyAtTheFirstLevelOfARange) {
    // The 5/0 case shows that EndsUnlockRange looks at the contract and not at the sub-level,
    // while the announcer needs both the opening contract and sub-level 0.
    struct Case {
        int contract, subLevel;
        bool announce, ends;
    } cases[] = {{3, 0, true, false},
                 {3, 1, false, false},
                 {4, 0, false, false},
                 {5, 0, false, true},
                 {6, 0, false, false}};
    // The level is built once and each case swaps just the contract and sub-level, so the unlocker
    // has to read both afresh on each call.
    Level(3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.contract << "/" << c.subLevel);
        auto contract = std::make_shared<ContractObject>(*gm->currentContract);
        contract->orderIndex = c.contract;
        gm->currentContract = contract;
        Record().Current().currentSubLevel = c.subLevel;
        EXPECT_EQ(unlocker->IsNewContractInUnlockOrder(), c.announce);
        EXPECT_EQ(unlocker->EndsUnlockRange(), c.ends);
    }
}

TEST_F(UnlockFlowTest, AnnouncerHoldsTheStartUntilConfirmed) {
    Level(3, 0);
    level->isInSkinAnnouncer = true;  // as the start sequence sets it before asking for the announcer
    unlocker->ShowAnnouncer();
    SkinUnlockAnnouncer* announcer = unlocker->announcer.Get();
    ASSERT_NE(announcer, nullptr);
    EXPECT_TRUE(announcer->GetGameObject().ActiveSelf());
    EXPECT_EQ(announcer->ninjaName->GetText(), Localisation::Get("skin.free.name"));
    // The start sequence may show its start screen meanwhile: it is hidden again.
    level->startScreen->SetActive(true);
    // Showing the start screen by hand does not hide it again by itself; the frames give the
    // announcer its chance to do so.
    Frames(2);
    EXPECT_FALSE(Shown(level->startScreen));
    Tap();
    EXPECT_FALSE(level->LevelStarted()) << "the tap is held back while the announcer shows";

    // Confirming has to undo the whole hold: the flag is cleared, the announcer goes and the start
    // screen returns, after which the same tap starts the level.
    announcer->EndTutorial();
    EXPECT_FALSE(level->isInSkinAnnouncer);
    EXPECT_FALSE(announcer->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Shown(level->startScreen));
    Tap();
    EXPECT_TRUE(level->LevelStarted());
}

TEST_F(UnlockFlowTest, WinningTheRangesLastLevelUnlocksCelebratesThenContinuesUnchanged) {
    // Sub-levels count from 0, so 5 is the last of contract 5's six levels.
    Level(5, 5);
    // A selection other than the free skin makes it visible at the end if unlocking also equipped.
    Record().Current().selectedSkin = "skins/own";
    level->StartLevel();
    level->LevelWon();
    EXPECT_EQ(std::count(Unlocked().begin(), Unlocked().end(), "skins/free"), 1);
    FreeSkinUnlockCanvas* canvas = unlocker->freeSkinCanvas.Get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Shown(level->winScreen)) << "the win screen waits for the celebration";
    // LoadFile reads the record back from disk, so this fails if the unlock was made in memory
    // alone.
    EXPECT_EQ(Record().LoadFile()->unlockedSkins, Unlocked()) << "the unlock is saved at once";

    // The bar fills from 14/15 to the end, then makes room; the buttons come last.
    SkinUnlockProgression* bar = canvas->skinUnlockProgression.Get();
    ASSERT_NE(bar, nullptr);
    // The range has 4 + 5 + 6 = 15 levels, and 4 + 5 + 5 = 14 of them come before the one just
    // won.
    EXPECT_FALSE(bar->isStartOfSubLevel);
    // The button is held back by a zero scale, so its scale and not its active state tells whether
    // it has appeared.
    EXPECT_EQ(canvas->equipButton->GetTransform().LocalScale().x, 0.0f);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(bar->filling->fillAmount, 1.0f);
    EXPECT_EQ(bar->percentageText->GetText(), SkinUnlockProgression::PercentText(100));
    Seconds(3);
    EXPECT_FLOAT_EQ(bar->GetTransform().LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(canvas->equipButton->GetTransform().LocalScale().x, 1.0f);

    canvas->Continue();
    EXPECT_FALSE(canvas->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Shown(level->winScreen));
    EXPECT_EQ(Record().Current().selectedSkin, "skins/own") << "unlocking does not equip";
}

TEST_F(UnlockFlowTest, ASkinAlreadyOwnedIsNotUnlockedOrCelebratedAgain) {
    Level(5, 5);
    // Ownership is written before the win, since the win is what triggers the unlock.
    Unlocked() = {"skins/free"};
    level->StartLevel();
    level->LevelWon();
    EXPECT_EQ(std::count(Unlocked().begin(), Unlocked().end(), "skins/free"), 1) << "no duplicate";
    // The canvas may not exist at all here, so a null handle passes as well as an inactive canvas.
    FreeSkinUnlockCanvas* canvas = unlocker->freeSkinCanvas.Get();
    EXPECT_FALSE(canvas && canvas->GetGameObject().ActiveSelf()) << "no second celebration";
    EXPECT_TRUE(Shown(level->winScreen)) << "straight to the win screen";
    // UnlockSkin reports whether it added something: false for an owned skin and for null, with
    // the list left at one entry.
    EXPECT_FALSE(SkinUnlocker::UnlockSkin(*world, freeSkin.get()));
    EXPECT_FALSE(SkinUnlocker::UnlockSkin(*world, nullptr));
    EXPECT_EQ(Unlocked().size(), 1u);
}

TEST_F(UnlockFlowTest, EquipNowDressesTheNinjaInTheNewSkin) {
    Level(5, 5);
    level->StartLevel();
    level->LevelWon();
    // Equip is called through the handle, so the test must stop here if no canvas was made.
    ASSERT_TRUE(unlocker->freeSkinCanvas);
    unlocker->freeSkinCanvas->Equip();
    EXPECT_EQ(Record().Current().selectedSkin, "skins/free");
    EXPECT_EQ(Record().LoadFile()->selectedSkin, "skins/free");
    ASSERT_NE(PlayerController::Skin(*world), nullptr);
    EXPECT_EQ(PlayerController::Skin(*world)->GUID, "skins/free");
    EXPECT_TRUE(Shown(level->winScreen));
}

TEST_F(UnlockFlowTest, ContractOutsideEveryRangeGoesStraightOn) {
    // This is the last level of contract 4, index 4 of five, but the range runs on to contract 5,
    // so winning it unlocks nothing.
    Level(4, 4);
    level->StartLevel();
    level->LevelWon();  // 4 ends no range
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_TRUE(Shown(level->winScreen));

    // Asked anyway for a contract with no skin, the canvas closes at once and the flow goes on.
    auto contract = std::make_shared<ContractObject>(*gm->currentContract);
    // Contract 9 lies outside the range 3 to 5, so there is no skin to find for it.
    contract->orderIndex = 9;
    gm->currentContract = contract;
    bool closed = false;
    // The callback must run before this call returns, as no frame is stepped before the check.
    unlocker->UnlockAndShowFreeSkin([&] { closed = true; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_FALSE(unlocker->freeSkinCanvas->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace vantora::game::testing
