/*
 * Fills one list entry from a skin and keeps it in step with the wardrobe. Set stores the skin,
 * subscribes to the selection's event and refreshes; after that each event calls RefreshUI, which
 * reads the saved choice and the previewed skin afresh. A separate routine moves the entry to the
 * place given by the skin's index.
 */
#include "game/skins/SkinEntry.h"

#include <algorithm>

#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "game/persistence/SaveState.h"
#include "game/skins/SkinPortraits.h"
#include "game/skins/SkinSelection.h"
#include "game/skins/SkinUnlocker.h"

namespace vantora::game {

void SkinEntry::Set(std::shared_ptr<const PlayerSkinObject> skinObject, SkinSelection& selection) {
    skin = std::move(skinObject);
    // A null skin leaves the entry's pictures and subscription as they were.
    if (!skin) return;
    // An authored picture, or the portrait drawn from the skin's model.
    if (Image* i = skinPreview.Get(); i && !skin->displayImage.Empty())
        i->spriteAddress = skin->displayImage;
    else if (i && SkinPortraits::CanDraw(GetWorld()))
        SkinPortraits::Of(GetWorld()).Show(*i, *skin);
    if (Image* i = weaponPreview.Get(); i && !skin->weaponDisplayImage.Empty())
        i->spriteAddress = skin->weaponDisplayImage;
    if (Label* l = nameLabel.Get()) l->SetText(Localisation::Get(skin->displayName));
    // Drop the earlier subscription first, or a reused entry would refresh twice per event.
    if (SkinSelection* old = skinSelection.Get(); old && selectedToken_)
        old->OnSkinSelected.Unsubscribe(selectedToken_);
    skinSelection = &selection;
    // Capturing a handle lets the callback do nothing once the entry is gone.
    Handle<SkinEntry> self(this);
    selectedToken_ = selection.OnSkinSelected.Subscribe([self] {
        if (auto* e = self.Get()) e->RefreshUI();
    });
    // An inactive entry waits for OnEnable, which starts the same routine.
    if (IsActiveAndEnabled()) StartRoutine(KeepListPosition());
    RefreshUI();
}

void SkinEntry::OnEnable() {
    StartRoutine(KeepListPosition());
}

Routine SkinEntry::KeepListPosition() {
    while (!skin) co_await Wait::NextFrame();
    // Entries arriving later can shift this one; put it back until its place holds.
    while (true) {
        Transform& t = GetTransform();
        const int last = t.Parent() ? static_cast<int>(t.Parent()->Children().size()) - 1 : 0;
        // Index 7 in a list of five entries gives place 4; a negative index or no parent gives 0.
        const int want = std::clamp(skin->index, 0, std::max(0, last));
        if (t.SiblingIndex() == want) break;
        t.SetSiblingIndex(want);
        co_await Wait::EndOfFrame();
    }
}

void SkinEntry::OnDestroy() {
    if (SkinSelection* s = skinSelection.Get(); s && selectedToken_)
        s->OnSkinSelected.Unsubscribe(selectedToken_);
    // Zero means not subscribed.
    selectedToken_ = 0;
}

void SkinEntry::Select() {
    if (SkinSelection* s = skinSelection.Get()) s->SwitchSkin(skin);
}

void SkinEntry::RefreshUI() {
    if (!skin) return;
    const std::string guid = SkinUnlocker::GuidOf(*skin);
    const bool selected = guid == SaveState::Of(GetWorld()).Current().selectedSkin;
    if (Image* b = background.Get()) b->color = selected ? selectedColor : defaultColor;
    if (GameObject* mark = selectedMark.Get()) mark->SetActive(selected);
    const SkinSelection* s = skinSelection.Get();
    // Compared by GUID, so two separate objects for one skin still match.
    const bool shown = s && s->currentlyShowingSkin && SkinUnlocker::GuidOf(*s->currentlyShowingSkin) == guid;
    if (GameObject* mark = shownMark.Get()) mark->SetActive(shown);
}

}  // namespace vantora::game
