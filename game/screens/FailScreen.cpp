/*
 * Sets up the lost level's screen on Start by asking once whether the revive is free and showing
 * the matching captions, then brings in the decline controls after declineTextDelay.
 */
#include "game/screens/FailScreen.h"

#include "engine/assets/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/IResultHost.h"

namespace vantora::game {

VANTORA_COMPONENT(FailScreen) {
    f.Field("declineTextDelay", &FailScreen::declineTextDelay);
    f.Field("declineText", &FailScreen::declineText);
    f.Field("reviveFreeText", &FailScreen::reviveFreeText);
    f.Field("reviveText", &FailScreen::reviveText);
    f.Field("adIcon", &FailScreen::adIcon);
    f.Field("restartReviveText", &FailScreen::restartReviveText);
    f.Field("restartFreeReviveString", &FailScreen::restartFreeReviveString);
}

namespace {
void SetShown(const Handle<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}
}  // namespace

void FailScreen::Start() {
    SetShown(declineText, false);
    StartRoutine(ShowDeclineLater());
    const bool free = IsReviveFree(SaveState::Of(GetWorld()).Current());
    SetShown(reviveText, !free);
    SetShown(adIcon, !free);
    SetShown(reviveFreeText, free);
    // With a free revive the ad icon is hidden, so the caption moves to its anchor point and takes
    // the free wording.
    if (free)
        if (Label* caption = restartReviveText.Get()) {
            if (auto* rt = caption->GetComponent<RectTransform>()) rt->anchoredPosition = {0, 0};
            caption->SetText(restartFreeReviveString.Resolve());
        }
}

Routine FailScreen::ShowDeclineLater() {
    co_await Wait::Seconds(declineTextDelay);
    SetShown(declineText, true);
}

void FailScreen::RequestContractRestart() {
    // Restarting leaves the level, so passing true makes later presses of revive, skip or restart
    // do nothing.
    Choose(true, [](IResultHost& host) { host.RestartContract(); });
}

}  // namespace vantora::game
