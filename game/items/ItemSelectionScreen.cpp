/*
 * Builds and runs the item offer screen, from drawing the items to handing over to the level. A
 * request through Set fills the boxes at once when the item catalogue is loaded; otherwise it
 * stays pending and Update retries it each frame. The boxes report a taken item back through
 * ItemAcquired, which either keeps a mid-run stop open or closes the screen and has the host start
 * the level. Rerolls go through the same Set path, while the coin offer changes only the save
 * record, which Update reads back into the balance text.
 */
#include "game/items/ItemSelectionScreen.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/items/IItemOfferHost.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemBoxCard.h"
#include "game/items/ItemCache.h"
#include "game/persistence/SaveState.h"
#include "game/services/AdEventLogger.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {

VANTORA_COMPONENT(ItemSelectionScreen) {}

namespace {

constexpr Color kDim{0.02f, 0.03f, 0.05f, 0.82f};
using ui::kAccent;
using ui::kGold;
using ui::kQuiet;
constexpr Color kGreen{0.25f, 0.65f, 0.35f, 1};

using ui::Centred;
using ui::Stretched;

// Raycasting is off unless asked for, so a decorative image doesn't take taps; the dimmer and the
// button backgrounds turn it on.
Image& AddImage(GameObject& g, Color color, bool raycast = false) {
    auto& image = g.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

// The label never takes raycasts, so a tap on a button's text is left to the image behind it.
Label& AddLabel(GameObject& g, std::string_view text, float size, Color color = Color::White()) {
    auto& label = g.AddComponent<Label>();
    label.SetText(text);
    label.fontSize = size;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

// The text size follows the button's height: a 140 high button gets 140 * 0.42 = 58.8.
Button& AddButton(World& world, const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                  Vector2 size, std::string_view text, Color color) {
    GameObject& g = Centred(world, name, parent, anchor, position, size);
    AddImage(g, color, true);
    auto& button = g.AddComponent<Button>();
    AddLabel(Stretched(world, "Text", &g.GetTransform()), text, size.y * 0.42f).bold = true;
    return button;
}

void Show(const Handle<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}

}  // namespace

// Fills in only what is still unset, so a layout or sounds assigned beforehand are kept. The
// RectTransform has to be there before Build hangs its stretched and anchored children below it.
void ItemSelectionScreen::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>().Stretch();
    if (!itemBoxParent) Build();
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    if (!acquireSound)
        acquireSound = sounds.Clip("sounds/coin_pickup", "ItemSelectionScreen", "acquireSound");
    if (!unlockSound) unlockSound = sounds.Clip("sounds/key_pickup", "ItemSelectionScreen", "unlockSound");
}

void ItemSelectionScreen::Build() {
    World& world = GetWorld();
    Transform* root = &GetTransform();
    AddImage(Stretched(world, "Dim", root), kDim, true);  // catches taps meant for the level behind

    GameObject& title = Centred(world, "Title", root, {0.5f, 1}, {0, -230}, {1000, 130});
    titleText = &AddLabel(title, "", 76, kGold);
    titleText->bold = true;

    GameObject& balance = Centred(world, "Balance", root, {0.5f, 1}, {0, -320}, {800, 80});
    balanceText = &AddLabel(balance, "", 50, kGold);

    GameObject& boxes = Stretched(world, "ItemBoxes", root);
    itemBoxParent = &boxes;

    // The button callbacks hold a handle instead of `this` and look it up on each tap, so a tap
    // that comes after the screen is gone does nothing.
    Handle<ItemSelectionScreen> self(this);
    Button& reroll = AddButton(world, "RerollButton", root, {0.5f, 0}, {-235, 300}, {430, 140},
                               Localisation::Get("items.reroll"), kQuiet);
    reroll.onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->RequestReroll();
    });
    rerollButton = &reroll.GetGameObject();
    Button& coins =
        AddButton(world, "CurrencyAdButton", root, {0.5f, 0}, {235, 300}, {430, 140},
                  Localisation::Get("items.coinOffer", {std::to_string(currencyOfferAmount)}), kGold);
    coins.onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->RequestCurrencyForAd();
    });
    currencyAdButton = &coins.GetGameObject();
    Button& next = AddButton(world, "ContinueButton", root, {0.5f, 0}, {0, 130}, {600, 140},
                             Localisation::Get("items.continue"), kGreen);
    next.onClick.Subscribe([self] {
        if (auto* s = self.Get()) s->CloseAndStartLevel();
    });
    continueButton = &next.GetGameObject();
    // The way on starts hidden; ItemAcquired shows it at a stop once something is taken, and
    // Update when nothing left can be paid for.
    next.GetGameObject().SetActive(false);
}

ItemBox& ItemSelectionScreen::BuildBox(int index) {
    Transform* parent = itemBoxParent.Get() ? &itemBoxParent->GetTransform() : &GetTransform();
    // Three rows, top to bottom, each a wide tappable card.
    const float y = 330.0f - 370.0f * static_cast<float>(index);
    // Cards sit 370 apart: index 0 lands at y 390, index 1 at 20 and index 2 at -350.
    ItemBox& box = BuildItemBoxCard(GetWorld(), parent, {0, y + 60});
    box.acquireSound = acquireSound;
    box.unlockSound = unlockSound;
    return box;
}

ItemBox* ItemSelectionScreen::Box(int index) const {
    if (index < 0 || index >= static_cast<int>(itemBoxes.size())) return nullptr;
    return itemBoxes[static_cast<std::size_t>(index)].Get();
}

void ItemSelectionScreen::OnEnable() {
    if (switchedSkin) {
        // Cleared before the redraw so that one skin switch causes one fresh offer, not another
        // each time the screen is enabled.
        switchedSkin = false;
        // A fresh offer for the new skin: the old skin's draws no longer count as shown.
        Set(isSubLevelOffer, false, true);
    }
}

void ItemSelectionScreen::Update() {
    if (pending_ && ItemCache::Initialized(GetWorld())) Fill(pendingReset_, pendingOverride_);
    // The balance the prices are compared with; the text changes only when the coins do.
    const SaveState::State& r = SaveState::Of(GetWorld()).Current();
    // Coins still held as temporary count as spendable here, so 100 banked and 20 temporary show,
    // and are compared with prices, as 120.
    const int coins = r.currency + r.cache.temporaryCurrency;
    // The shown value is remembered only when there is a label to write to, so a label that
    // appears later still gets its text.
    if (Label* b = balanceText.Get(); b && coins != shownBalance_) {
        shownBalance_ = coins;
        b->SetText(Localisation::GetCount("coins.count", coins));
    }
    // A stop whose every untaken box costs more than the player has would hold them for ever:
    // the way on shows as soon as nothing on offer can be paid for.
    if (!pending_ && !closed_ && IsStopInAGame() && !ContinueShown() && !CanPayForAnyBox(coins))
        Show(continueButton, true);
}

// True only past the first sub-level and with a host that has a game manager; otherwise the first
// item taken closes the screen.
bool ItemSelectionScreen::IsStopInAGame() const {
    IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost;
    return SaveState::Of(GetWorld()).Current().currentSubLevel != 0 && host && host->HasGameManager();
}

bool ItemSelectionScreen::ContinueShown() const {
    const GameObject* o = continueButton.Get();
    return o && o->ActiveSelf();
}

// Taken boxes are skipped. An ad box or one without an item counts as payable, as does a price
// equal to the balance: with untaken boxes at 50 and 80, 50 coins give true and 49 give false. No
// untaken box at all gives false.
bool ItemSelectionScreen::CanPayForAnyBox(int coins) const {
    for (const auto& b : itemBoxes) {
        const ItemBox* box = b.Get();
        if (!box || box->Acquired()) continue;
        const ItemPtr& item = box->ConnectedItem();
        if (box->IsAdItem() || !item || item->cost <= coins) return true;
    }
    return false;
}

void ItemSelectionScreen::Set(bool isSublevelOffer, bool isReset, bool overrideDoReset) {
    isSubLevelOffer = isSublevelOffer;
    if (Label* t = titleText.Get())
        t->SetText(Localisation::Get(isSublevelOffer ? "items.title.shop" : "items.title.start"));
    // The draws need the loaded catalogue; until then they wait (checked every frame and when the
    // screen is shown).
    pendingReset_ = isReset;
    // Both flags are stored before the attempt so that a later Fill from Update repeats this
    // request; a second Set made while waiting replaces the first.
    pendingOverride_ = overrideDoReset;
    pending_ = true;
    if (ItemCache::Initialized(GetWorld())) Fill(isReset, overrideDoReset);
}

// Returns false and leaves the request pending while the catalogue isn't loaded. Either flag
// empties the duplicate cache, but only `isReset` makes the draws count as a reroll and leaves the
// loading screen alone.
bool ItemSelectionScreen::Fill(bool isReset, bool overrideDoReset) {
    ItemCache* cache = ItemCache::Of(GetWorld());
    if (!cache || !cache->initialized) return false;
    pending_ = false;
    // Restarting the count lets a refill pass the maxItems limit in InstantiateItem again.
    instantiatedBoxes = 0;
    if (isReset || overrideDoReset) cache->ClearDuplicateCache();
    try {
        for (int n = 0; n < maxItems; ++n)
            InstantiateItem(cache->NewFilteredItem(n, !isSubLevelOffer, isReset), n);
    } catch (const ItemCacheNotInitialized& e) {
        // The boxes after the failing one stay empty.
        Log::Error(std::string("ItemSelectionScreen: ") + e.what());
    }
    IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost;
    if (host && host->HasGameManager() && !isReset) host->HideLoadingScreen();
    return true;
}

void ItemSelectionScreen::InstantiateItem(ItemPtr item, int index) {
    if (instantiatedBoxes >= maxItems) return;
    ++instantiatedBoxes;
    InstantiateItemBox(std::move(item), index);
}

void ItemSelectionScreen::InstantiateItemBox(ItemPtr item, int index) {
    // A refill puts the new item into the existing card; a card is built and connected to this
    // screen only when the index has none yet.
    if (ItemBox* box = Box(index)) {
        box->UpdateItem(std::move(item));
        return;
    }
    ItemBox& box = BuildBox(static_cast<int>(itemBoxes.size()));
    itemBoxes.emplace_back(&box);
    box.Set(std::move(item), this, false, index);
}

// Taking anything but the default weapon clears `defaultWeapon`, so closing won't equip the
// default over the choice. At a stop the screen stays open until every live box is taken;
// elsewhere the first item closes it.
void ItemSelectionScreen::ItemAcquired(bool wasDefaultWeapon) {
    if (!wasDefaultWeapon) defaultWeapon = false;
    if (IsStopInAGame()) {
        Show(continueButton, true);
        for (const auto& b : itemBoxes)
            if (b.Get() && !b->Acquired()) return;
    }
    CloseAndStartLevel();
}

void ItemSelectionScreen::CloseAndStartLevel() {
    // The continue button and the last item taken can both lead here; the flag lets only the first
    // call release the boxes and start the level.
    if (closed_) return;
    closed_ = true;
    // Done before StartLevel, so the default weapon is already equipped when the host starts the
    // level.
    if (defaultWeapon)
        if (ItemCache* cache = ItemCache::Of(GetWorld())) cache->EquipDefaultWeapon();
    for (const auto& b : itemBoxes)
        if (ItemBox* box = b.Get()) box->Release();
    GetGameObject().SetActive(false);
    if (IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost) host->StartLevel();
}

void ItemSelectionScreen::RequestReroll() {
    if (inAd) return;
    AdEventLogger::Log("reroll_tapped");
    IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost;
    if (host) host->PlayUIButtonSound();
    Show(rerollButton, false);
    SaveState::State& r = SaveState::Of(GetWorld()).Current();
    // The free reroll is tracked in the save record, not on this screen. Without a host or game
    // manager every reroll is free.
    if (!r.usedFreeReroll || !host || !host->HasGameManager()) {
        r.usedFreeReroll = true;
        // A routine needs an active screen, so an inactive one redraws directly.
        if (IsActiveAndEnabled())
            StartRoutine(Reroll());
        else
            Set(isSubLevelOffer, true, false);
        return;
    }
    if (IRewardOffers* offers = GameContext::Of(GetWorld()).rewardOffers) {
        // Blocks further reroll requests until the rewarded offer calls back; the redraw happens
        // only in that callback.
        inAd = true;
        Handle<ItemSelectionScreen> self(this);
        offers->ShowRewarded("requested_reroll", [self] {
            ItemSelectionScreen* s = self.Get();
            if (!s) return;
            s->inAd = false;
            if (s->IsActiveAndEnabled())
                s->StartRoutine(s->Reroll());
            else
                s->Set(s->isSubLevelOffer, true, false);
        });
    }
}

Routine ItemSelectionScreen::Reroll() {
    // Puts the redraw off to the end of the frame, so the boxes don't change while the tap or
    // offer callback is still running.
    co_await Wait::EndOfFrame();
    Set(isSubLevelOffer, true, false);
}

void ItemSelectionScreen::RequestCurrencyForAd() {
    AdEventLogger::Log("itemSelection_currency_adrequest");
    IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost;
    if (IRewardOffers* offers = GameContext::Of(GetWorld()).rewardOffers) {
        // The callback works on the world's record, not on the screen, so the coins are credited
        // even if the screen has closed meanwhile.
        offers->ShowRewarded("winscreen_coins", [world = &GetWorld()] {
            // The offer's coins join the balance at once, like the win screen's coin offer.
            SaveState& save = SaveState::Of(*world);
            SaveState::State& r = save.Current();
            // Temporary coins are banked together with the reward and then zeroed, so they aren't
            // counted twice: 100 banked and 20 temporary become 120 plus the offer amount, and the
            // displayed sum rises by exactly that amount.
            r.currency += r.cache.temporaryCurrency + currencyOfferAmount;
            r.cache.temporaryCurrency = 0;
            save.Save(false, false);
            if (IItemOfferHost* h = GameContext::Of(*world).itemOfferHost) h->RefreshCurrencyDisplay();
        });
    }
    if (host) host->PlayUIButtonSound();
    // Counts taps as they are made: with a limit of 3, the third one hides the button.
    if (++adsPlayedForCurrency >= maxAdsForCurrency) Show(currencyAdButton, false);
}

}  // namespace vantora::game
