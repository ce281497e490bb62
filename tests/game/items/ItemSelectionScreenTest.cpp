// The offer screen and its boxes: prices, taking a box once, rerolls, rewarded offers, closing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemSelectionScreen.h"
#include "tests/game/items/ItemsFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

// Holds each rewarded offer open instead of paying at once. A test sees the pending state first
// and then calls `pay` itself to play the moment the offer pays out.
struct Offers : IRewardOffers {
    std::vector<std::string> shown;
    // The callback of the latest offer only; a new request replaces it. It is empty until the
    // first one, and calling an empty std::function throws.
    std::function<void()> pay;
    void ShowRewarded(const std::string& placement, std::function<void()> paid) override {
        shown.push_back(placement);
        pay = std::move(paid);
    }
};

// Runs the screen in a world of its own, joined to the fixture's game by the shared save state and
// catalogue. Tests open an offer, tap boxes, and read the results from the record, the host's
// counters and the offers shown.
class Screen : public ItemsTest {
  protected:
    Offers offers;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<World> world;
    // Owned by the world. Each Open creates another screen and moves this pointer, so Box and Tap
    // always reach the latest one.
    ItemSelectionScreen* screen = nullptr;

    void SetUp() override {
        ItemsTest::SetUp();
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        GameContext::Of(*world).rewardOffers = &offers;
        GameContext::Of(*world).itemOfferHost = &host;
        world->AddSystem<TweenSystem>();
        PlayInTheFixturesGame();
    }
    // The screen's world plays the fixture's game: its record and its (latest) catalogue.
    void PlayInTheFixturesGame() {
        // Copies the handles as they are now. After another Build the fixture has a new catalogue,
        // so this has to be called again or the screen would go on using the old one.
        GameContext::Of(*world).saveState = GameContext::Of(*game).saveState;
        GameContext::Of(*world).itemCache = GameContext::Of(*game).itemCache;
    }
    void TearDown() override {
        // The selection is reset through the class, not through a box of this world, so it is
        // cleared here rather than left to the world's destruction. The world then goes before the
        // tween manager and before the game ends.
        ItemBox::ResetSelectedItemBox();
        world.reset();
        tweens.reset();
        ItemsTest::TearDown();
    }
    // Opens an offer the way the level controller does: filled while hidden, then shown.
    void Open(bool subLevelOffer) {
        screen = &world->CreateGameObject("ItemSelection").AddComponent<ItemSelectionScreen>();
        screen->GetGameObject().SetActive(false);
        screen->Set(subLevelOffer, false, true);
        screen->GetGameObject().SetActive(true);
        world->Step(0.02f);
    }
    // Dereferenced without a check, so the boxes must have been filled first.
    ItemBox& Box(int n) { return *screen->Box(n); }
    // Taps box `n` and lets the take finish.
    void Tap(int n) {
        Box(n).Acquire();
        world->Step(0.02f);
    }
    // A reference into the save record, so tests can set the balance as well as read it.
    int& Coins() { return Record().Current().currency; }
};

// The start offer has fixed roles: box 0 sells a drawn weapon for coins, box 1 gives the skin's
// signature weapon through a rewarded offer, and box 2 holds the skin's default weapon at no
// price.
TEST_F(Screen, StartOfferBoxesPricesAndHints) {
    Open(false);
    ASSERT_EQ(screen->ItemBoxes().size(), 3u);
    EXPECT_EQ(host.hidden, 1) << "the loading screen goes once the boxes are filled";
    EXPECT_EQ(Box(1).ConnectedItem(), bow);
    EXPECT_TRUE(Box(1).IsAdItem());
    EXPECT_TRUE(Box(1).adHintObject->ActiveSelf());
    EXPECT_EQ(Box(2).ConnectedItem(), katana);
    EXPECT_TRUE(Box(2).equippedHint->ActiveSelf());
    // Box 0 is drawn from the catalogue, so the expected price is read from its item instead of
    // being written out.
    const ItemObject& first = *Box(0).ConnectedItem();
    EXPECT_TRUE(Box(0).purchaseHintObject->ActiveSelf());
    EXPECT_EQ(Box(0).purchasePriceTag->GetText(), std::to_string(first.cost));
    EXPECT_FALSE(Box(2).purchaseHintObject->ActiveSelf()) << "the default weapon is free";
}

TEST_F(Screen, TakingTheCoinBoxRefusesWithoutTheCoinsThenPaysOnceAndStarts) {
    Open(false);
    const ItemObject& item = *Box(0).ConnectedItem();
    // Saved and temporary coins count together. With a price of 80 the first try has 60 + 10 = 70
    // and is refused; the second has 60 + 30 = 90, pays, and leaves 10 in the saved balance with
    // the temporary one emptied.
    Coins() = item.cost - 20;
    Record().Cache().temporaryCurrency = 10;
    Tap(0);
    EXPECT_EQ(host.lackOfCoins, 1);
    EXPECT_FALSE(Box(0).Acquired());
    EXPECT_EQ(host.started, 0);

    Record().Cache().temporaryCurrency = 30;  // now 10 more than the price
    Tap(0);
    EXPECT_TRUE(Box(0).Acquired());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
    EXPECT_EQ(Record().Current().currentSelectedWeapon, item.GUID) << "the weapon is the run's weapon";
    EXPECT_EQ(host.started, 1) << "the start offer closes at the first take";
    EXPECT_FALSE(screen->GetGameObject().ActiveSelf());
    EXPECT_FALSE(screen->DefaultWeapon());
    // The screen is already closed and the box taken, so a further tap must neither charge nor
    // start the level again.
    Tap(0);
    EXPECT_EQ(Coins(), 10) << "a taken box is paid once";
    EXPECT_EQ(host.started, 1);
}

TEST_F(Screen, ABoxWhoseEffectIsUnknownIsRefusedAndChargesNothing) {
    Record().Current().currentSubLevel = 2;
    host.offerScene = true;
    // A sub-level offer, because a start offer would close at the first take and the last part of
    // the test needs a second box.
    Open(true);
    Coins() = 500;
    auto odd = MakeItem("odd", T::Consumable, 70, 0, false, "NoSuchItem");
    // The item costs 70 and the balance is 500, so the refusal can only come from the effect name.
    // It has to come before the payment, or the coins would be lost.
    Box(0).UpdateItem(odd);
    Tap(0);
    EXPECT_FALSE(Box(0).Acquired()) << "the box stops";
    EXPECT_EQ(Coins(), 500) << "nothing is charged";
    EXPECT_TRUE(Record().Current().currentItems.empty());
    EXPECT_TRUE(offers.shown.empty());
    // The other boxes are still for sale.
    const int price = Box(1).ConnectedItem()->cost;
    Tap(1);
    EXPECT_TRUE(Box(1).Acquired());
    EXPECT_EQ(Coins(), 500 - price);
}

TEST_F(Screen, TheDefaultBoxIsFreeAndTheSignatureBoxNeedsTheOffer) {
    Open(false);
    Coins() = 0;
    // On this box a tap only requests the offer. The take happens in the callback, which is why
    // the box is still untaken after a full step.
    Tap(1);
    EXPECT_EQ(offers.shown, (std::vector<std::string>{"itemBox_acquired"}));
    EXPECT_FALSE(Box(1).Acquired()) << "taken only when the offer pays out";
    ASSERT_TRUE(offers.pay);
    offers.pay();
    world->Step(0.02f);
    EXPECT_TRUE(Box(1).Acquired());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Record().Current().currentSelectedWeapon, "bow");
    EXPECT_EQ(host.started, 1);

    // A second screen in the same world. The host keeps counting across both, so its start count
    // goes to 2.
    Open(false);
    Tap(2);
    EXPECT_TRUE(Box(2).Acquired());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(host.started, 2);
}

TEST_F(Screen, SubLevelOfferChargesEachTakeAndClosesWhenAllAreTaken) {
    Record().Current().currentSubLevel = 1;
    host.offerScene = true;
    // Set before opening, because box 2 of a sub-level offer holds the upgrade of the run's
    // weapon: the bow's definition names "bow-up".
    cache->SetWeapon(bow);
    Open(true);
    EXPECT_EQ(Box(2).ConnectedItem(), bowUpgrade);
    // Kept alongside the real balance, since boxes 0 and 1 are drawn and their prices are known
    // only after opening.
    int expected = 1000;
    Coins() = expected;
    Tap(0);
    expected -= Box(0).ConnectedItem()->cost;
    EXPECT_EQ(Coins(), expected);
    EXPECT_TRUE(screen->continueButton->ActiveSelf());
    EXPECT_EQ(host.started, 0) << "a sub-level offer waits for more takes";
    Tap(1);
    expected -= Box(1).ConnectedItem()->cost;
    EXPECT_EQ(Coins(), expected) << "box 1 is bought with coins at an item stop";
    EXPECT_EQ(host.started, 0);
    Tap(2);
    expected -= bowUpgrade->cost;
    EXPECT_EQ(Coins(), expected);
    EXPECT_EQ(host.started, 1);
    // Lasting items are recorded for the run; consumables are not.
    for (int n : {0, 1}) {
        const auto& i = Box(n).ConnectedItem();
        // Compares pointers, so the run must record the catalogue's own item. The check works both
        // ways: a consumable found in the list fails as well.
        const bool recorded =
            std::find(cache->activeItems.begin(), cache->activeItems.end(), i) != cache->activeItems.end();
        EXPECT_EQ(recorded, i->type != ItemObject::Type::Consumable) << i->GUID;
    }
}

TEST_F(Screen, RerollRedrawsUntakenBoxesFreeOncePerRunThenThroughTheOffer) {
    Record().Current().currentSubLevel = 1;
    host.offerScene = true;
    // Enough items that a reroll can show something else.
    for (const char* g : {"smoke", "bandage", "tea", "rope"})
        cache->consumableList.push_back(
            MakeItem(g, ItemObject::Type::Consumable, 10, 0, false, "BandageItem"));
    // The pool now holds seven items: medkit, armor and the four added consumables, plus speed,
    // the one booster that is not locked.
    Coins() = 1000;
    Open(true);
    Tap(0);
    const ItemPtr kept = Box(0).ConnectedItem();
    std::vector<ItemPtr> before{Box(1).ConnectedItem(), Box(2).ConnectedItem()};
    // Gathered over both rerolls, because a single draw may happen to bring back the same items.
    bool changed = false;
    screen->RequestReroll();
    EXPECT_TRUE(Record().Current().usedFreeReroll);
    EXPECT_FALSE(screen->rerollButton->ActiveSelf()) << "one reroll per opening";
    EXPECT_TRUE(offers.shown.empty()) << "the first reroll of a run is free";
    world->Step(0.02f);
    EXPECT_EQ(Box(0).ConnectedItem(), kept) << "a taken box keeps its item";
    changed |= Box(1).ConnectedItem() != before[0];
    EXPECT_NE(Box(1).ConnectedItem(), Box(2).ConnectedItem());
    // The next opening's reroll goes through the rewarded offer.
    Open(true);
    before = {Box(0).ConnectedItem(), Box(1).ConnectedItem(), Box(2).ConnectedItem()};
    screen->RequestReroll();
    EXPECT_EQ(offers.shown, (std::vector<std::string>{"requested_reroll"}));
    EXPECT_TRUE(screen->InAd());
    // With the first offer still unpaid, a second request must not show another one or replace its
    // callback.
    screen->RequestReroll();
    EXPECT_EQ(offers.shown.size(), 1u) << "ignored while the offer is pending";
    offers.pay();
    world->Step(0.02f);
    EXPECT_FALSE(screen->InAd());
    for (int n = 0; n < 3; ++n) changed |= Box(n).ConnectedItem() != before[static_cast<std::size_t>(n)];
    EXPECT_TRUE(changed) << "two rerolls over seven items drew something new";
}

// The balance rises by 300 when the offer pays, from 5 to 305. The button goes at the second
// request itself, before that one has paid.
TEST_F(Screen, CoinOfferButtonGoesAfterTwoRequests) {
    Open(false);
    Coins() = 5;
    screen->RequestCurrencyForAd();
    offers.pay();
    EXPECT_EQ(Coins(), 305);
    EXPECT_TRUE(screen->currencyAdButton->ActiveSelf());
    screen->RequestCurrencyForAd();
    EXPECT_FALSE(screen->currencyAdButton->ActiveSelf());
    EXPECT_EQ(offers.shown, (std::vector<std::string>{"winscreen_coins", "winscreen_coins"}));
}

TEST_F(Screen, WaitsForTheCatalogueAndTakingAnItemThatIsNotAWeaponKeepsTheDefault) {
    Build(false);  // still loading
    PlayInTheFixturesGame();
    screen = &world->CreateGameObject("ItemSelection").AddComponent<ItemSelectionScreen>();
    // Set comes before the catalogue is ready, so the screen has to remember the request. It fills
    // the boxes on the step after FinishInitialize.
    screen->Set(false, false, true);
    EXPECT_TRUE(screen->SetPending());
    EXPECT_TRUE(screen->ItemBoxes().empty());
    cache->FinishInitialize(fallback);
    world->Step(0.02f);
    ASSERT_EQ(screen->ItemBoxes().size(), 3u);
    // A fallback item in the coin box is not a weapon: the skin's default weapon stays.
    Box(0).Set(fallback, screen, false, 0);
    // The effect puts 100 coins in the temporary balance and the payment of 0 then moves them to
    // the saved one. That order matters: paying first would leave them in the temporary balance.
    Tap(0);
    EXPECT_TRUE(screen->DefaultWeapon());
    EXPECT_EQ(Coins(), 100) << "the fallback item's coins, folded in by the box's (free) payment";
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
    EXPECT_EQ(host.started, 1);
}

}  // namespace
