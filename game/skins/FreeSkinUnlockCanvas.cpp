/*
 * Presents a newly unlocked skin and offers to equip it or continue. TurnOn stores the end action,
 * looks up the skin, fills the texts, shows the model in the photo booth and starts the reveal
 * animation. Both buttons finish in Close, which hides the booth and the canvas and then runs the
 * end action once.
 */
#include "game/skins/FreeSkinUnlockCanvas.h"

#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/SkinUnlockOrder.h"
#include "game/skins/SkinUnlockProgression.h"
#include "game/skins/SkinUnlocker.h"

namespace vantora::game {

namespace {
Transform* TransformOf(GameObject* g) {
    return g ? &g->GetTransform() : nullptr;
}
template <typename C>
Transform* TransformOf(const Handle<C>& c) {
    return c ? &c->GetTransform() : nullptr;
}
}  // namespace

void FreeSkinUnlockCanvas::Awake() {
    // The click handlers hold a handle instead of this and check it at each click, so they do
    // nothing once the canvas is gone.
    Handle<FreeSkinUnlockCanvas> self(this);
    if (Button* b = equipButton.Get())
        b->onClick.Subscribe([self] {
            if (auto* c = self.Get()) c->Equip();
        });
    if (Button* b = continueButton.Get())
        b->onClick.Subscribe([self] {
            if (auto* c = self.Get()) c->Continue();
        });
}

void FreeSkinUnlockCanvas::OnDisable() {
    if (sequence_.IsActive()) sequence_.Kill();
}

void FreeSkinUnlockCanvas::TurnOn(std::function<void()> action) {
    endAction = std::move(action);
    skin_ =
        skinUnlockOrder ? SkinCatalog::Find(skinUnlockOrder->GetCurrentlyToUnlockSkin(GetWorld())) : nullptr;
    if (!skin_) {
        // With no skin to show, closing at once still runs the end action, so the caller's flow
        // goes on.
        Close();
        return;
    }
    ShowSkinDetails(*skin_);
    GetGameObject().SetActive(true);
    LoadModel(*skin_);
    PlayAnimations();
}

void FreeSkinUnlockCanvas::TurnOff() {
    GetGameObject().SetActive(false);
}

void FreeSkinUnlockCanvas::ShowSkinDetails(const PlayerSkinObject& skin) {
    if (Label* l = skinName.Get()) l->SetText(Localisation::Get(skin.displayName));
    if (Label* l = descriptionText.Get()) l->SetText(Localisation::Get(skin.skinDescription));
}

void FreeSkinUnlockCanvas::LoadModel(const PlayerSkinObject& skin) {
    if (PhotoBooth* booth = photoBooth.Get()) {
        booth->GetGameObject().SetActive(true);
        booth->SetModelAttack(skin);
    }
}

// Puts everything PlayAnimations scales back to full size; parts that are not set are skipped.
void FreeSkinUnlockCanvas::ResetSize() {
    for (Transform* t : {TransformOf(skinName), TransformOf(unlockedText.Get()), TransformOf(descriptionText),
                         TransformOf(equipButton), TransformOf(continueButton),
                         TransformOf(skinPreviewTransform.Get()), TransformOf(skinUnlockProgression)})
        if (t) t->SetLocalScale(Vector3{1.0f});
}

void FreeSkinUnlockCanvas::PlayAnimations() {
    // A sequence still running from an earlier opening would fight the new one over the same
    // scales.
    if (sequence_.IsActive()) sequence_.Kill();
    Transform* details[] = {TransformOf(skinName), TransformOf(descriptionText),
                            TransformOf(skinPreviewTransform.Get()), TransformOf(unlockedText.Get())};
    Transform* buttons[] = {TransformOf(equipButton), TransformOf(continueButton)};
    for (Transform* t : details)
        if (t) t->SetLocalScale(Vector3{0.0f});
    for (Transform* t : buttons)
        if (t) t->SetLocalScale(Vector3{0.0f});
    Transform* bar = TransformOf(skinUnlockProgression);
    if (bar) bar->SetLocalScale(Vector3{1.0f});

    // Leaves the progress bar time to fill, plus one second. With a duration of 2 s the bar
    // shrinks from 3 to 3.5 s, the details grow until 4 s, and the buttons grow from 4.5 to 5 s.
    const float wait = (skinUnlockProgression ? skinUnlockProgression->DurationTillUnlock() : 0.0f) + 1.0f;
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(wait);
    if (bar) s.Append(DoScale(*bar, 0.0f, 0.5f).SetEase(Ease::InOutCubic));
    bool first = true;
    for (Transform* t : details) {
        if (!t) continue;
        const Tween grow = DoScale(*t, 1.0f, 0.5f).SetEase(Ease::InOutCubic);
        // Append starts a new step and Join runs alongside it. The flag marks the first part that
        // exists, so a missing skinName does not make the others join the bar's shrinking.
        if (first)
            s.Append(grow);
        else
            s.Join(grow);
        first = false;
    }
    s.AppendInterval(0.5f);
    first = true;
    for (Transform* t : buttons) {
        if (!t) continue;
        const Tween grow = DoScale(*t, 1.0f, 0.5f).SetEase(Ease::InOutCubic);
        if (first)
            s.Append(grow);
        else
            s.Join(grow);
        first = false;
    }
    s.SetLink(GetGameObject());
    sequence_ = s;
}

void FreeSkinUnlockCanvas::Equip() {
    // Equips before closing, because the end action may reopen the canvas and replace skin_.
    SkinUnlocker::EquipSkin(GetWorld(), skin_.get());
    Close();
}

void FreeSkinUnlockCanvas::Continue() {
    Close();
}

void FreeSkinUnlockCanvas::Close() {
    if (PhotoBooth* booth = photoBooth.Get()) booth->GetGameObject().SetActive(false);
    GetGameObject().SetActive(false);
    // Taken out first: the action may open this canvas again.
    std::function<void()> action = std::move(endAction);
    // A moved-from function has an unspecified state; clearing it ensures a second Close does not
    // repeat the action.
    endAction = nullptr;
    if (action) action();
}

}  // namespace vantora::game
