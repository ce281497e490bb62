#include "game/screens/FailScreen.h"

#include "engine/assets/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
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

bool FailScreen::IsReviveFree(const SaveState::State& record) {
    return !record.usedFreeRevive || record.ownsReviveBooster;
}

void FailScreen::Start() {
    SetShown(declineText, false);
    StartRoutine(ShowDeclineLater());
    const bool free = IsReviveFree(SaveState::Current());
    SetShown(reviveText, !free);
    SetShown(adIcon, !free);
    SetShown(reviveFreeText, free);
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

void FailScreen::RequestRevive() {
    if (chosen_) return;
    // A paid revive stays open: an offer closed without paying leaves the choice to the player,
    // and a second request replaces the first, so it never pays twice.
    chosen_ = IsReviveFree(SaveState::Current());
    IResultHost* host = GameContext::Of(GetWorld()).results;
    if (!host) return;
    host->RequestRevive();
    host->PlayUIButtonSound();
}

void FailScreen::RequestContractRestart() {
    if (chosen_) return;
    chosen_ = true;
    if (IResultHost* host = GameContext::Of(GetWorld()).results) {
        host->RestartContract();
        host->PlayUIButtonSound();
    }
}

void FailScreen::RequestSkip() {
    if (chosen_) return;
    chosen_ = true;
    if (IResultHost* host = GameContext::Of(GetWorld()).results) {
        host->SkipLevel();
        host->PlayUIButtonSound();
    }
}

}  // namespace vantora::game
