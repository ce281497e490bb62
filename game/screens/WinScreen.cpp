/*
 * Runs the contract-complete screen: Set fills the labels, cards and marker row, credits the
 * reward and starts either the item unlock offer or the contract animation. The offer closes
 * through ItemAcquired, whose sequence ends by starting that same animation, so both paths finish
 * with the play button. The animation is a routine that starts tweens and waits beside them,
 * keeping them in tweens_ so that disabling or destroying the screen can stop them. Host and
 * contract panels are optional: without panels the screen draws its own squares, and without a
 * host it still pays but leads nowhere.
 */
#include "game/screens/WinScreen.h"

#include "engine/assets/Registry.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameContext.h"
#include "game/persistence/SaveState.h"
#include "game/screens/IContractPanels.h"
#include "game/screens/IResultHost.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {

VANTORA_COMPONENT(WinScreen) {
    f.Field("itemUnlockPanel", &WinScreen::itemUnlockPanel);
    f.Field("progressPanel", &WinScreen::progressPanel);
    f.Field("playButton", &WinScreen::playButton);
    f.Field("currentContract", &WinScreen::currentContract);
    f.Field("nextContract", &WinScreen::nextContract);
    f.Field("currentContractText", &WinScreen::currentContractText);
    f.Field("nextContractText", &WinScreen::nextContractText);
    f.Field("worldUnlockedText", &WinScreen::worldUnlockedText);
    f.Field("allContractsDoneText", &WinScreen::allContractsDoneText);
    f.Field("playButtonText", &WinScreen::playButtonText);
    f.Field("declineItemUnlockText", &WinScreen::declineItemUnlockText);
    f.Field("itemUnlockGroup", &WinScreen::itemUnlockGroup);
    f.Field("currencyWithoutAd", &WinScreen::currencyWithoutAd);
    f.Field("waitUntilContractAnimation", &WinScreen::waitUntilContractAnimation);
    f.Field("declineItemUnlockDelay", &WinScreen::declineItemUnlockDelay);
    f.Field("contractList", &WinScreen::contractList);
    f.Field("previousWorldImage", &WinScreen::previousWorldImage);
    f.Field("nextWorldImage", &WinScreen::nextWorldImage);
    f.Field("previousWorldText", &WinScreen::previousWorldText);
    f.Field("nextWorldText", &WinScreen::nextWorldText);
    f.Field("entryDoneColor", &WinScreen::entryDoneColor);
    f.Field("entryOpenColor", &WinScreen::entryOpenColor);
    f.Field("entrySize", &WinScreen::entrySize);
    f.Field("entrySpacing", &WinScreen::entrySpacing);
}

namespace {

void SetShown(const Handle<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}

void SetScale(const Handle<GameObject>& g, float s) {
    if (GameObject* o = g.Get()) o->GetTransform().SetLocalScale(Vector3{s});
}

// A world's picture on its tile, untinted; a tile without a picture keeps its colour.
void ShowPicture(const Handle<GameObject>& tile, const std::string& address) {
    Image* image = tile.Get() ? tile.Get()->GetComponent<Image>() : nullptr;
    if (!image || address.empty()) return;
    image->sprite = Sprite{};
    image->spriteAddress = AssetRef{address};
    // Alpha is kept, so a tile that is faded stays as faded as it was.
    image->color = Color{1, 1, 1, image->color.a};
}

std::string ContractLabel(int index) {
    return Localisation::Get("contract.mission", {std::to_string(index + 1)});
}

}  // namespace

// Stops both the offer's closing sequence and the loose tweens, which would otherwise go on
// changing widgets after the screen is off. tweens_ is emptied only here, so finished tweens stay
// in it and need the IsActive check.
void WinScreen::KillTweens() {
    if (sequence_.IsActive()) sequence_.Kill();
    for (Tween& t : tweens_)
        if (t.IsActive()) t.Kill();
    tweens_.clear();
}

void WinScreen::OnDisable() {
    KillTweens();
}

void WinScreen::OnDestroy() {
    KillTweens();
}

// Call once per finished contract: each call ends in ReceiveCredits, which adds the contract
// reward again.
void WinScreen::Set(int myCurrentContract) {
    SetShown(playButton, false);
    playButtonShown_ = false;
    IResultHost* host = GameContext::Of(GetWorld()).results;
    const int count = host ? host->ContractsInWorld() : 0;
    BuildContractRow(myCurrentContract, count);
    if (IContractPanels* panels = GetComponent<IContractPanels>()) panels->SetCards(myCurrentContract);

    // With 5 contracts, index 4 gives 4 + 1 == 5 and ends the world. A count of 0 means unknown
    // and never counts as the end.
    reachedEndOfWorld = count > 0 && myCurrentContract + 1 == count;
    finishedAllContracts = host && host->FinishesAllContracts();
    if (Label* l = playButtonText.Get())
        l->SetText(Localisation::Get(finishedAllContracts ? "result.chooseContract" : "result.play"));
    if (Label* l = currentContractText.Get())
        l->SetText(ContractLabel(myCurrentContract) + "\n" + Localisation::Get("result.contractDone"));
    // At the end of a world the next contract is the following world's first, so its label uses
    // index 0.
    if (Label* l = nextContractText.Get())
        l->SetText(ContractLabel(reachedEndOfWorld ? 0 : myCurrentContract + 1) + "\n" +
                   Localisation::Get("result.contractNext"));
    if (host) {
        if (Label* l = previousWorldText.Get()) l->SetText(host->WorldName());
        ShowPicture(previousWorldImage, host->WorldThumbnail());
        // Without a next world the thumbnail stays as it was set up.
        Handle<Label> next = nextWorldText;
        // The name arrives when the definition has loaded, possibly after this screen is gone, so
        // the callback holds handles to the widgets instead of the screen.
        Handle<GameObject> nextImage = nextWorldImage;
        host->FetchNextWorldName([next, nextImage](const std::string& name, const std::string& thumbnail) {
            if (Label* l = next.Get()) l->SetText(name);
            ShowPicture(nextImage, thumbnail);
        });
    }
    SetShown(worldUnlockedText, false);
    SetShown(allContractsDoneText, false);
    // After the last contract there is no next world to point at.
    SetShown(nextWorldImage, !finishedAllContracts);
    SetScale(currentContract, 0);
    SetScale(nextContract, 0);

    // The offer needs the toggle, a set hasLockedItems hook and a true answer from it; otherwise
    // the progress panel shows at once. With the offer, ContractAnimation starts later, from
    // ItemAcquired.
    if (unlockScreenFeatureToggle && hasLockedItems && hasLockedItems(GetWorld())) {
        RunUnlockOffer();
    } else {
        SetShown(itemUnlockPanel, false);
        SetShown(progressPanel, true);
        StartRoutine(ContractAnimation());
    }
    SetShown(currencyWithoutAd, true);
    // The reward is paid here and not after the animation, so leaving the screen early loses no
    // coins.
    ReceiveCredits(GetWorld(), false);
}

void WinScreen::BuildContractRow(int completed, int count) {
    // Set may run again on the same screen, so squares from the last call go first. Markers made
    // by the contract panels are never added to contractEntries and so are not destroyed here.
    for (auto& e : contractEntries)
        if (GameObject* g = e.Get()) GetWorld().Destroy(*g);
    contractEntries.clear();
    transitionContractEntry = Handle<GameObject>();
    GameObject* row = contractList.Get();
    if (!row) return;
    if (IContractPanels* panels = GetComponent<IContractPanels>()) {
        if (GameObject* marker = panels->BuildMarkers(*row, count, completed))
            SetTransitionContractEntry(*marker);
        return;
    }
    // Centres the row on its parent: with 4 entries mid is 1.5, giving offsets of -1.5, -0.5, 0.5
    // and 1.5 times entrySpacing.
    const float mid = static_cast<float>(count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        GameObject& g =
            GetWorld().CreateGameObject("ContractEntry" + std::to_string(i), &row->GetTransform());
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.pivot = {0.5f, 0.5f};
        rt.anchoredPosition = {(static_cast<float>(i) - mid) * entrySpacing, 0};
        rt.sizeDelta = {entrySize, entrySize};
        auto& image = g.AddComponent<Image>();
        // Contracts before the finished one are done; the finished one turns done in the animation.
        image.color = i < completed ? entryDoneColor : entryOpenColor;
        image.raycastTarget = false;
        contractEntries.emplace_back(g);
        if (i == completed) SetTransitionContractEntry(g);
    }
}

// Moves the pending coins into the balance and adds a fixed reward, kOfferCoins for an ad or
// kContractCoins otherwise. Zeroing the pending coins before saving keeps them from being credited
// again by a later call.
void WinScreen::ReceiveCredits(World& world, bool forAd) {
    SaveState& save = SaveState::Of(world);
    SaveState::State& record = save.Current();
    record.currency += record.cache.temporaryCurrency;
    record.currency += forAd ? kOfferCoins : kContractCoins;
    record.cache.temporaryCurrency = 0;
    save.Save(false, false);
    if (IResultHost* host = GameContext::Of(world).results) host->RefreshCurrencyDisplay();
}

void WinScreen::RunUnlockOffer() {
    unlockOfferShown = true;
    answered_ = false;
    SetShown(progressPanel, false);
    SetShown(declineItemUnlockText, false);
    SetShown(itemUnlockPanel, true);
    // ItemAcquired shrinks this panel to 0, so a repeated offer has to bring it back to full size.
    SetScale(itemUnlockPanel, 1);
    if (buildUnlockOffer) buildUnlockOffer(*this);
    SendEvent("winscreen_show_item_unlock");
    StartRoutine(DeclineLater());
}

Routine WinScreen::DeclineLater() {
    co_await Wait::Seconds(declineItemUnlockDelay);
    // An item taken during the delay has already closed the offer, so the decline text must stay
    // hidden.
    if (answered_) co_return;
    SendEvent("winscreen_item_unlock_declined");
    SetShown(declineItemUnlockText, true);
}

void WinScreen::Decline() {
    if (answered_) return;
    // A decline closes the offer the same way as a taken item; ItemAcquired sets answered_, so a
    // second press sends no second event.
    ItemAcquired(false);
    SendEvent("itemUnlock_offer_declined");
}

// Closes the offer and hands over to the contract animation: 1 second of pause, 0.25 to shrink the
// panel, the swap to the progress panel, then 0.25 for it to grow, so the animation starts about
// 1.5 seconds after the answer.
void WinScreen::ItemAcquired(bool forAd) {
    (void)forAd;
    if (answered_) return;  // one unlock per screen
    answered_ = true;
    if (GameObject* group = itemUnlockGroup.Get())
        for (Transform* child : group->GetTransform().Children()) child->GetGameObject().SetActive(false);
    SetShown(currencyWithoutAd, false);
    SetShown(declineItemUnlockText, false);
    if (sequence_.IsActive()) sequence_.Kill();
    sequence_ = Tweens::NewSequence();
    sequence_.AppendInterval(1);
    if (GameObject* panel = itemUnlockPanel.Get())
        sequence_.Append(DoScale(panel->GetTransform(), 0.0f, 0.25f));
    Handle<WinScreen> self(this);
    sequence_.AppendCallback([self] {
        WinScreen* s = self.Get();
        if (!s) return;
        SetShown(s->progressPanel, true);
        SetShown(s->itemUnlockPanel, false);
        if (GameObject* p = s->progressPanel.Get()) {
            p->GetTransform().SetLocalScale(Vector3{0.0f});
            // This tween runs outside sequence_, so it goes into tweens_ for KillTweens to find;
            // the interval after the callback gives it time to finish.
            s->tweens_.push_back(DoScale(p->GetTransform(), 1.0f, 0.25f));
        }
    });
    sequence_.AppendInterval(0.25f);
    sequence_.AppendCallback([self] {
        if (WinScreen* s = self.Get()) s->StartRoutine(s->ContractAnimation());
    });
}

// Shows the finished contract going into its marker, then what comes next, and ends with the play
// button. Tweens are started without being awaited, so a longer tween also needs a longer wait
// after it, or the next step would overlap it.
Routine WinScreen::ContractAnimation() {
    // Contract cards fill themselves as their texts arrive; plain labels are filled at once. The
    // predicate holds a raw pointer: g++ 12 miscounts a handle captured inside co_await, and the
    // routine stops with this screen anyway.
    const WinScreen* self = this;
    co_await Wait::Until([self] {
        const IContractPanels* panels = self->GetComponent<IContractPanels>();
        return !panels || panels->DoneFetching();
    });
    SendEvent("winscreen_contract_progress");
    co_await Wait::Seconds(0.25f);
    if (GameObject* c = currentContract.Get()) tweens_.push_back(DoScale(c->GetTransform(), 1.0f, 0.25f));
    if (GameObject* n = nextContract.Get()) tweens_.push_back(DoScale(n->GetTransform(), 1.0f, 0.25f));
    co_await Wait::Seconds(waitUntilContractAnimation);

    // Without a marker, or without a rect on either side, the card only shrinks where it stands.
    GameObject* entry = transitionContractEntry.Get();
    if (GameObject* c = currentContract.Get()) {
        auto* rect = c->GetComponent<RectTransform>();
        auto* target = entry ? entry->GetComponent<RectTransform>() : nullptr;
        if (rect && target) tweens_.push_back(DoMoveTo(*rect, *target, 0.25f));
        tweens_.push_back(DoScale(c->GetTransform(), 0.0f, 0.25f));
    }
    co_await Wait::Seconds(0.25f);

    // Looked up again after the wait, since the marker may have been destroyed in the meantime.
    if ((entry = transitionContractEntry.Get())) {
        if (IContractPanels* panels = GetComponent<IContractPanels>()) {
            panels->Transition(*entry);
        } else {
            if (auto* image = entry->GetComponent<Image>())
                tweens_.push_back(DoColor(*image, entryDoneColor, 0.2f));
            tweens_.push_back(DoPunchScale(entry->GetTransform(), Vector3{0.4f}, 0.25f, 6, 1));
        }
    }
    co_await Wait::Seconds(0.25f);

    // Checked before reachedEndOfWorld because the content's last contract can also be the last of
    // its world, and there is no next world to unlock.
    if (finishedAllContracts) {
        // The end of the content: said in the next contract's place, and the play button leads
        // to the list of every contract.
        co_await Wait::Seconds(0.5f);
        if (GameObject* n = nextContract.Get()) tweens_.push_back(DoScale(n->GetTransform(), 0.0f, 0.25f));
        if (GameObject* text = allContractsDoneText.Get()) {
            text->SetActive(true);
            text->GetTransform().SetLocalScale(Vector3{0.0f});
            tweens_.push_back(DoScale(text->GetTransform(), 1.0f, 0.25f));
        }
        co_await Wait::Seconds(0.25f);
    } else if (reachedEndOfWorld) {
        co_await Wait::Seconds(0.5f);
        // Without a next contract its card is off and has no place on the screen: it comes back
        // unseen (at scale 0) for a frame, so the new world's picture can take that place.
        if (GameObject* n = nextContract.Get(); n && !n->ActiveSelf()) {
            n->GetTransform().SetLocalScale(Vector3{0.0f});
            n->SetActive(true);
            co_await Wait::NextFrame();
        }
        // Both pointers are taken after the possible frame wait, so neither is held across a
        // suspension.
        GameObject* image = nextWorldImage.Get();
        GameObject* next = nextContract.Get();
        if (image && next) {
            auto* rect = image->GetComponent<RectTransform>();
            auto* target = next->GetComponent<RectTransform>();
            if (rect && target) {
                tweens_.push_back(DoMoveTo(*rect, *target, 0.25f));
                tweens_.push_back(DoSizeDelta(*rect, {128, 128}, 0.25f));
            }
            // The new world takes the next contract's place.
            tweens_.push_back(DoScale(next->GetTransform(), 0.0f, 0.25f));
        }
        co_await Wait::Seconds(0.25f);
        if (GameObject* text = worldUnlockedText.Get()) {
            text->SetActive(true);
            text->GetTransform().SetLocalScale(Vector3{0.0f});
            tweens_.push_back(DoScale(text->GetTransform(), 1.0f, 0.25f));
        }
        co_await Wait::Seconds(0.25f);
    }

    if (GameObject* play = playButton.Get()) {
        play->SetActive(true);
        play->GetTransform().SetLocalScale(Vector3{0.0f});
        SendEvent("winscreen_show_playbutton");
        tweens_.push_back(DoScale(play->GetTransform(), 1.0f, 0.25f));
    } else {
        SendEvent("winscreen_show_playbutton");
    }
    playButtonShown_ = true;
}

void WinScreen::RequestNextLevel() {
    // This branch leaves continued_ alone, so each press asks for the contract list again.
    if (finishedAllContracts) {
        // Every contract is done: the player picks which one to play again (the position has
        // already moved to the first harbour contract, which a restart of the game keeps).
        if (IResultHost* host = GameContext::Of(GetWorld()).results) {
            host->PlayUIButtonSound();
            host->OpenContractList();
        }
        return;
    }
    if (continued_) return;
    // Further presses are dropped, so the level is left only once. Passing false leaves the saved
    // position as it is, unlike the bonus-win screen, which passes true to advance it.
    continued_ = true;
    if (IResultHost* host = GameContext::Of(GetWorld()).results) {
        host->PlayUIButtonSound();
        host->RequestNextLevel(false, -1);
    }
}

}  // namespace vantora::game
