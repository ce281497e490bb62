/*
 * Runs the wardrobe: it lists the loaded skins, shows one on the preview stage and lets the player
 * select it or unlock it with coins or an ad. Awake builds and wires the widgets; the first
 * OnEnable loads the skins through AddEntry, and later ones catch up with the save through Reopen.
 * Shown and selected are separate: currentlyShowingSkin is what SwitchSkin last showed,
 * selectedSkin in the save record is the player's choice, and the buttons follow from comparing
 * the two. Close compares that choice with oldSkinGUID to decide whether the ninja must be
 * reloaded.
 */
#include "game/skins/SkinSelection.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "game/content/ItemObject.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/core/IRewardOffers.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/persistence/SaveState.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/SkinEntry.h"
#include "game/skins/SkinScreens.h"
#include "game/skins/SkinUnlocker.h"

namespace vantora::game {

namespace {
// The picture of a skin's default weapon; a plain weapon icon when the item names none.
const char* WeaponGlyph(const PlayerSkinObject& skin) {
    AssetSystem* assets = AssetSystem::Instance();
    // The same plain icon also serves when there is no asset system, the skin has no default
    // weapon or the item fails to load, so the caller gets a glyph in each case.
    if (!assets || skin.defaultWeapon.Empty()) return Icons::kFire;
    auto item = assets->Database().Load<ItemObject>(skin.defaultWeapon.address);
    return item && item.value && !item.value->icon.Empty() ? item.value->icon.Glyph() : Icons::kFire;
}
}  // namespace

VANTORA_COMPONENT(SkinSelection) {
    f.Field("skinAssetLabel", &SkinSelection::skinAssetLabel)
        .Field("defaultSkin", &SkinSelection::defaultSkin, AssetKind::Definition)
        .Field("selectedString", &SkinSelection::selectedString)
        .Field("selectString", &SkinSelection::selectString)
        .Field("watchAdString", &SkinSelection::watchAdString)
        .Field("buildScreen", &SkinSelection::buildScreen)
        .Field("adPlacement", &SkinSelection::adPlacement);
}

namespace {
bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
void Show(const Handle<Button>& b, bool on) {
    if (Button* button = b.Get()) button->GetGameObject().SetActive(on);
}
// A label in a row is as wide as its text, so the row can centre the text with the icon beside it.
void FitWidthToText(Label& label) {
    if (auto* rect = label.GetGameObject().GetComponent<RectTransform>())
        rect->sizeDelta.x = TextLayout::Measure(label.GetText(), label.fontSize, label.bold).x;
}
}  // namespace

// Without a game manager everything counts as available, which also means nothing can be bought.
// Otherwise the skin at index 0 is open even if it is not flagged, and the rest need their GUID in
// the save's unlocked list.
bool SkinSelection::CheckSkinAvailability(const PlayerSkinObject& skin) const {
    if (!GameContext::Of(GetWorld()).gameManager) return true;
    if (skin.availableFromStart || skin.index == 0) return true;
    return Has(SaveState::Of(GetWorld()).Current().unlockedSkins, SkinUnlocker::GuidOf(skin));
}

void SkinSelection::Awake() {
    // An empty nameText stands for a screen that has not been built. This has to come before the
    // bindings below, because building is what fills the button handles they read.
    if (buildScreen && !nameText) BuildWardrobe(GetWorld(), *this);
    Handle<SkinSelection> self(this);
    auto bind = [&](const Handle<Button>& b, void (SkinSelection::*action)()) {
        // The click holds a handle rather than the raw pointer, so a click after this component is
        // gone does nothing.
        if (Button* button = b.Get())
            button->onClick.Subscribe([self, action] {
                if (auto* s = self.Get()) (s->*action)();
            });
    };
    bind(selectButton, &SkinSelection::EquipSelectedSkin);
    bind(currencyButton, &SkinSelection::UnlockWithCurrency);
    bind(adButton, &SkinSelection::UnlockWithAd);
    bind(closeButton, &SkinSelection::Close);
}

void SkinSelection::OnEnable() {
    if (GameObject* stage = skinPreviewPhotoBooth.Get()) stage->SetActive(true);
    if (!opened_) {
        opened_ = true;
        FirstOpen();
    } else {
        Reopen();
    }
}

void SkinSelection::OnDisable() {
    // The model stays loaded while the stage is off, so reopening on the same skin needs no new
    // load.
    if (GameObject* stage = skinPreviewPhotoBooth.Get()) stage->SetActive(false);
}

void SkinSelection::FirstOpen() {
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return;
    Handle<SkinSelection> self(this);
    // Entries are added one by one as skins arrive; the closing callback then relies on AddEntry
    // having set equippedFound_ if the saved skin was among them.
    assets->LoadAllWithLabel<PlayerSkinObject>(
        skinAssetLabel, this,
        [self](std::shared_ptr<const PlayerSkinObject> skin) {
            if (auto* s = self.Get()) s->AddEntry(std::move(skin));
        },
        [self](const std::vector<std::shared_ptr<const PlayerSkinObject>>&) {
            SkinSelection* s = self.Get();
            if (!s) return;
            s->loaded_ = true;
            if (s->equippedFound_) return;
            // None of the list is both selected and available: the default skin is selected.
            auto fallback = SkinCatalog::Find(s->defaultSkin.address);
            if (!fallback) {
                Log::Error("SkinSelection: field 'defaultSkin': no skin '" + s->defaultSkin.address + "'");
                return;
            }
            // Set to the same GUID as the save below, so falling back does not by itself count as
            // a change when the wardrobe closes.
            s->oldSkinGUID = SkinUnlocker::GuidOf(*fallback);
            SaveState::Of(s->GetWorld()).Current().selectedSkin = SkinUnlocker::GuidOf(*fallback);
            s->OnSkinSelected.Invoke();
            s->SwitchSkin(fallback);
            // SwitchSkin returns early if the player is already looking at this skin, and the
            // button must still change to its selected state.
            s->RefreshSelectButton();
        });
}

void SkinSelection::AddEntry(std::shared_ptr<const PlayerSkinObject> skin) {
    if (!skin) return;
    // Without an entry factory the list stays empty, but the saved skin is still found and
    // previewed below.
    if (skinEntry) {
        SkinEntry& entry = skinEntry(*this);
        entry.Set(skin, *this);
        entries_.emplace_back(entry);
    }
    // Both tests matter: a saved skin that is still locked leaves equippedFound_ false, which
    // leads FirstOpen to the default skin.
    if (SkinUnlocker::GuidOf(*skin) == SaveState::Of(GetWorld()).Current().selectedSkin &&
        CheckSkinAvailability(*skin)) {
        equippedFound_ = true;
        oldSkinGUID = SkinUnlocker::GuidOf(*skin);
        SwitchSkin(skin);
    }
}

void SkinSelection::Reopen() {
    // If the selected skin is the one already on the stage, SwitchSkin keeps its model and loads
    // nothing, so the menu flag is set on the kept model here.
    if (Animator* a =
            currentlyShowingModel ? currentlyShowingModel->GetComponentInChildren<Animator>(true) : nullptr)
        a->SetBool(PhotoBooth::s_menu, true);
    oldSkinGUID = SaveState::Of(GetWorld()).Current().selectedSkin;
    auto skin = SkinCatalog::Find(oldSkinGUID);
    if (!skin) return;
    OnSkinSelected.Invoke();
    SwitchSkin(skin);
    RefreshSelectButton();
}

void SkinSelection::ReleasePreview() {
    if (GameObject* m = currentlyShowingModel.Get()) AssetSystem::Release(*m);
    currentlyShowingModel.Reset();
}

void SkinSelection::SwitchSkin(std::shared_ptr<const PlayerSkinObject> skin) {
    if (!skin) return;
    // Compared by GUID, so tapping the shown entry again neither drops nor reloads its model.
    if (currentlyShowingSkin && SkinUnlocker::GuidOf(*currentlyShowingSkin) == SkinUnlocker::GuidOf(*skin))
        return;
    // The old model goes before the new one is requested, so the stage stands empty while the new
    // one loads.
    ReleasePreview();
    currentlyShowingSkin = skin;
    if (Label* l = nameText.Get()) l->SetText(Localisation::Get(skin->displayName));
    if (Image* i = weaponIcon.Get(); i && !skin->weaponDisplayImage.Empty())
        i->spriteAddress = skin->weaponDisplayImage;
    if (Label* l = weaponText.Get()) {
        l->SetText(Localisation::Get(skin->weaponDisplayName));
        FitWidthToText(*l);
    }
    if (Label* glyph = weaponIconGlyph.Get()) glyph->SetText(WeaponGlyph(*skin));
    RefreshSelectButton();
    // The list marks the entry being looked at.
    for (const Handle<SkinEntry>& e : entries_)
        if (SkinEntry* entry = e.Get()) entry->RefreshUI();

    AssetSystem* assets = AssetSystem::Instance();
    if (!assets || skin->model.Empty()) return;
    Transform* parent = skinPreviewParent ? &skinPreviewParent->GetTransform() : nullptr;
    // Numbers each load so that late arrivals can be told apart. Tapping skin A and then B makes
    // requests 1 and 2; when A's model arrives, 1 differs from 2 and it is released, whichever of
    // the two finishes first.
    const std::uint32_t request = ++previewRequest_;
    Handle<SkinSelection> self(this);
    assets->Instantiate(skin->model.address, parent, this, [self, request](GameObject& model) {
        SkinSelection* s = self.Get();
        // Only the newest preview is kept: one overtaken while loading goes at once.
        if (!s || request != s->previewRequest_) {
            AssetSystem::Release(model);
            return;
        }
        if (Animator* a = model.GetComponentInChildren<Animator>(true)) a->SetBool(PhotoBooth::s_menu, true);
        // The stage's camera draws just the photo layer, so a model left on its own layer would be
        // missing from the picture.
        PhotoBooth::ToPhotoLayer(model);
        PhotoBooth::StopAiming(model);
        if (GameObject* stage = s->skinPreviewPhotoBooth.Get()) PhotoBooth::FrameModel(*stage, model);
        // From here on ReleasePreview can find the model and hand it back at the next switch.
        s->currentlyShowingModel.Reset(&model);
    });
}

SkinSelection::ButtonState SkinSelection::CurrentButtonState() const {
    if (!currentlyShowingSkin) return ButtonState::Unlock;
    // Tested before availability, since a selected skin is normally available too and would
    // otherwise show as merely selectable.
    if (SkinUnlocker::GuidOf(*currentlyShowingSkin) == SaveState::Of(GetWorld()).Current().selectedSkin)
        return ButtonState::Selected;
    return CheckSkinAvailability(*currentlyShowingSkin) ? ButtonState::Select : ButtonState::Unlock;
}

void SkinSelection::RefreshSelectButton() {
    const PlayerSkinObject* skin = currentlyShowingSkin.get();
    if (Label* l = skinDescriptionText.Get())
        l->SetText(skin ? Localisation::Get(skin->skinDescription) : "");
    // All three go off first, so each case below only switches on what it needs. A locked skin may
    // end up with both unlock buttons, one or none, depending on its two flags.
    Show(selectButton, false);
    Show(currencyButton, false);
    Show(adButton, false);
    if (!skin) return;
    switch (CurrentButtonState()) {
        case ButtonState::Selected:
            Show(selectButton, true);
            if (Label* l = selectButtonText.Get()) l->SetText(selectedString.Resolve());
            break;
        case ButtonState::Select:
            Show(selectButton, true);
            if (Label* l = selectButtonText.Get()) l->SetText(selectString.Resolve());
            break;
        case ButtonState::Unlock:
            if (skin->unlockWithAd) {
                Show(adButton, true);
                if (Label* l = adButtonText.Get()) l->SetText(watchAdString.Resolve());
            }
            if (skin->unlockWithCurrency) {
                Show(currencyButton, true);
                if (Label* l = currencyButtonText.Get()) l->SetNumber(skin->unlockPrice);
            }
            break;
    }
}

void SkinSelection::EquipSelectedSkin() {
    if (!currentlyShowingSkin || !CheckSkinAvailability(*currentlyShowingSkin)) return;
    // This changes the record in memory; Close writes it out and reloads the ninja, so trying
    // several skins in a row costs neither.
    SaveState::Of(GetWorld()).Current().selectedSkin = SkinUnlocker::GuidOf(*currentlyShowingSkin);
    OnSkinSelected.Invoke();
    RefreshSelectButton();
}

// The shared end of both ways to unlock: it records the skin once, selects it as well and saves at
// once instead of waiting for Close.
void SkinSelection::Unlocked(const PlayerSkinObject& skin) {
    SaveState::State& record = SaveState::Of(GetWorld()).Current();
    if (!Has(record.unlockedSkins, SkinUnlocker::GuidOf(skin)))
        record.unlockedSkins.push_back(SkinUnlocker::GuidOf(skin));
    record.selectedSkin = SkinUnlocker::GuidOf(skin);
    OnSkinSelected.Invoke();
    RefreshSelectButton();
    SaveState::Of(GetWorld()).Save(false, false);
}

void SkinSelection::UnlockWithCurrency() {
    auto skin = currentlyShowingSkin;
    // A skin that is already available is turned away here, so a repeated click cannot charge
    // twice.
    if (!skin || !skin->unlockWithCurrency || CheckSkinAvailability(*skin)) return;
    SaveState::State& record = SaveState::Of(GetWorld()).Current();
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    // Having exactly the price is enough: with a price of 500, 500 coins pass and leave 0, while
    // 499 only bring up the hint.
    if (record.currency < skin->unlockPrice) {
        if (level) level->IndicateLackOfCurrency();
        return;
    }
    // Taken before Unlocked, whose save then writes the payment and the skin together.
    record.currency -= skin->unlockPrice;
    if (level) level->RefreshCurrencyDisplay();
    Unlocked(*skin);
}

void SkinSelection::UnlockWithAd() {
    auto skin = currentlyShowingSkin;
    if (!skin || !skin->unlockWithAd || CheckSkinAvailability(*skin)) return;
    IRewardOffers* offers = GameContext::Of(GetWorld()).rewardOffers;
    if (!offers) {
        Log::Info("SkinSelection: no reward offers to unlock '" + SkinUnlocker::GuidOf(*skin) + "'");
        return;
    }
    Handle<SkinSelection> self(this);
    // The skin is captured, so the reward goes to the one the offer was started for even if
    // another is on show by the time it finishes.
    offers->ShowRewarded(adPlacement, [self, skin] {
        if (auto* s = self.Get()) s->Unlocked(*skin);
    });
}

void SkinSelection::Close() {
    // Compares the end result and not the clicks: going from A to B and back to A reloads nothing.
    if (SaveState::Of(GetWorld()).Current().selectedSkin != oldSkinGUID) {
        // The weapon offer shows the old skin's weapons until it draws again.
        ItemSelectionScreen::switchedSkin = true;
        SkinUnlocker::ReloadNinja(GetWorld());
        // Moves the mark forward, so closing again without a new choice does not reload the ninja
        // a second time.
        oldSkinGUID = SaveState::Of(GetWorld()).Current().selectedSkin;
    }
    GetGameObject().SetActive(false);
    // The skins button hid the start screen (its own parent) when it opened the wardrobe.
    if (ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost) level->ReturnToStartScreen();
    // Saved even when the skin is unchanged; this is the write that keeps a choice made through
    // EquipSelectedSkin.
    SaveState::Of(GetWorld()).Save(false, false);
}

}  // namespace vantora::game
