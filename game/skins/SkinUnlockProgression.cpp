/*
 * Switching the object on finds the current skin, sets its portrait and plays one sequence: an
 * optional pause, the fill sound, bar and percentage together, then the unlock sound and portrait
 * punch if the end is reached. The pulse of the tutorial runs apart from that sequence, on the
 * object's own scale. All the tweens are kept in members so that a restart or switching off can
 * kill them.
 */
#include "game/skins/SkinUnlockProgression.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/persistence/SaveState.h"
#include "game/player/SkinCatalog.h"
#include "game/player/TurnOffAfterTime.h"
#include "game/skins/SkinPortraits.h"
#include "game/skins/SkinUnlockOrder.h"

namespace vantora::game {

VANTORA_COMPONENT_NAMED(SkinUnlockProgression, "UI.SkinUnlock.SkinUnlockProgression") {
    f.Field("skinUnlockOrder", &SkinUnlockProgression::skinUnlockOrderAddress, AssetKind::Definition)
        .Field("filling", &SkinUnlockProgression::filling)
        .Field("portrait", &SkinUnlockProgression::portrait)
        .Field("percentageText", &SkinUnlockProgression::percentageText)
        .Field("unlockAudioClip", &SkinUnlockProgression::unlockAudioClipAddress, AssetKind::Sound)
        .Field("fillUpAudioClip", &SkinUnlockProgression::fillUpAudioClipAddress, AssetKind::Sound)
        .Field("isStartOfSubLevel", &SkinUnlockProgression::isStartOfSubLevel)
        .Field("duration", &SkinUnlockProgression::duration)
        .Field("tutorialArrow", &SkinUnlockProgression::tutorialArrow);
}

namespace {
// Truncation keeps the text from running ahead of the bar: 0.375 shows 37, and 0.996 shows 99, not
// 100.
int Percent(float fraction) {
    return std::clamp(static_cast<int>(std::trunc(fraction * 100.0f)), 0, 100);
}
}  // namespace

std::string SkinUnlockProgression::PercentText(int percent) {
    return Localisation::Get("skins.progress", {std::to_string(percent)});
}

// Values already assigned by code are kept; the authored addresses are used just for what is still
// empty.
void SkinUnlockProgression::Awake() {
    if (!skinUnlockOrder && !skinUnlockOrderAddress.Empty())
        if (AssetSystem* assets = AssetSystem::Instance()) {
            auto r = assets->Database().Load<SkinUnlockOrder>(skinUnlockOrderAddress.address);
            if (!r) Log::Error("SkinUnlockProgression: field 'skinUnlockOrder': " + r.error);
            skinUnlockOrder = r.value;
        }
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    if (!unlockAudioClip)
        unlockAudioClip = sounds.Clip(unlockAudioClipAddress, "SkinUnlockProgression", "unlockAudioClip");
    if (!fillUpAudioClip)
        fillUpAudioClip = sounds.Clip(fillUpAudioClipAddress, "SkinUnlockProgression", "fillUpAudioClip");
}

void SkinUnlockProgression::OnEnable() {
    const std::string address =
        skinUnlockOrder ? skinUnlockOrder->GetCurrentlyToUnlockSkin(GetWorld()) : std::string{};
    auto skin = SkinCatalog::Find(address);
    if (!skin) {
        // With no skin to work towards there is nothing to show, so the whole object goes off.
        GetGameObject().SetActive(false);
        return;
    }
    // An authored portrait, or the one drawn from the skin's model.
    if (Image* p = portrait.Get(); p && !skin->portraitImage.Empty())
        p->spriteAddress = skin->portraitImage;
    else if (p && SkinPortraits::CanDraw(GetWorld()))
        SkinPortraits::Of(GetWorld()).Show(*p, *skin);
    // On the tutorial's first sub-level the portrait is set but no fill starts.
    if (SaveState::Of(GetWorld()).IsTutorial() && SaveState::Of(GetWorld()).IsFirstSubLevel()) return;
    FillFromXtoY(skinUnlockOrder->GetUnlockDegree(GetWorld(), isStartOfSubLevel));
}

void SkinUnlockProgression::OnDisable() {
    // The cast gives the list one element type, Tween*, which the compiler could not deduce from a
    // Sequence* beside Tween pointers.
    for (Tween* t : {static_cast<Tween*>(&fill_), &pulse_, &settle_, &punch_})
        if (t->IsActive()) t->Kill();
}

bool SkinUnlockProgression::PausesForContractScreen() const {
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    return isStartOfSubLevel && level && level->ContractScreen() && level->ShowContractScreen();
}

float SkinUnlockProgression::ContractScreenDelay() const {
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    GameObject* screen = level ? level->ContractScreen().Get() : nullptr;
    auto* off = screen ? screen->GetComponent<TurnOffAfterTime>() : nullptr;
    return off ? off->Delay() : 0.0f;
}

// Has to mirror the timing built in FillFromXtoY: a 1 second fill behind a 2 second contract
// screen ends after 3.
float SkinUnlockProgression::DurationTillUnlock() const {
    return duration + (PausesForContractScreen() ? ContractScreenDelay() : 0.0f);
}

void SkinUnlockProgression::FillFromXtoY(std::pair<float, float> fromTo) {
    const auto [from, to] = fromTo;
    // A fill still running would go on writing the same bar and label as the new one.
    if (fill_.IsActive()) fill_.Kill();
    Sequence s = Tweens::NewSequence();
    if (PausesForContractScreen()) s.AppendInterval(ContractScreenDelay());
    if (from < to) {
        auto clip = fillUpAudioClip;
        Handle<SkinUnlockProgression> self(this);
        // The callback runs later, when the component may be gone, so it holds a handle and checks
        // it instead of capturing this.
        s.AppendCallback([clip, self] {
            SkinUnlockProgression* p = self.Get();
            if (ILevelMenuHost* level = p ? GameContext::Of(p->GetWorld()).levelMenuHost : nullptr)
                level->PlaySound(clip, 1);
        });
    }
    Image* bar = filling.Get();
    Label* text = percentageText.Get();
    if (bar) {
        // Set right away, so the starting value already shows during the contract screen's pause.
        bar->fillAmount = from;
        s.Append(DoFillAmount(*bar, to, duration).From(from));
    }
    if (text) {
        text->SetText(PercentText(Percent(from)));
        // The counter runs over whole percents: a step from 3/8 to 4/8 counts from 37 to 50.
        Tween counter = Tweens::Counter(Percent(from), Percent(to), duration,
                                        [text](int v) { text->SetText(PercentText(v)); });
        counter.SetTarget(text->GetGameObject());
        // The counter's callback holds a bare pointer to the label, hence the link to that label.
        counter.SetLink(*text);
        // Joining runs the count alongside the bar's fill. Without a bar there is no fill to join,
        // so the count takes its own place after the pause.
        if (bar)
            s.Join(counter);
        else
            s.Append(counter);
    }
    // Keeps the length the same without widgets, so the unlock sound still comes when
    // DurationTillUnlock says.
    if (!bar && !text) s.AppendInterval(duration);
    // True on the range's last step, where s equals sum and the division gives exactly 1.
    if (to >= 1.0f) {
        Handle<SkinUnlockProgression> self(this);
        s.AppendCallback([self] {
            SkinUnlockProgression* p = self.Get();
            if (!p) return;
            if (ILevelMenuHost* level = GameContext::Of(p->GetWorld()).levelMenuHost)
                level->PlaySound(p->unlockAudioClip, 1);
            if (Image* face = p->portrait.Get())
                p->punch_ = DoPunchScale(face->GetTransform(), Vector3{0.8f}, 1, 3, 0.3f);
        });
    }
    s.SetLink(GetGameObject());
    fill_ = s;
}

void SkinUnlockProgression::StartTutorial() {
    if (GameObject* arrow = tutorialArrow.Get()) arrow->SetActive(true);
    // Settle and pulse both drive this transform's scale, so neither may be left running when a
    // new pulse starts.
    if (settle_.IsActive()) settle_.Kill();
    if (pulse_.IsActive()) pulse_.Kill();
    pulse_ = DoPunchScale(GetTransform(), Vector3{0.5f, 0.5f, 0.0f}, 1, 1, 1);
    pulse_.SetEase(Ease::InOutSine).SetLoops(-1);
}

void SkinUnlockProgression::EndTutorial() {
    if (GameObject* arrow = tutorialArrow.Get()) arrow->SetActive(false);
    if (pulse_.IsActive()) pulse_.Kill();
    // The pulse can be killed in mid-swing, so the scale is eased back to 1 from wherever it
    // stopped.
    settle_ = DoScale(GetTransform(), 1.0f, 1.0f);
    settle_.SetEase(Ease::InOutCubic);
}

}  // namespace vantora::game
