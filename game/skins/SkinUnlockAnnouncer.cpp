/*
 * On activation this looks up the skin the current contract works towards, hides the level's start
 * screen, puts the skin on stage and starts a per-frame routine that keeps the start screen
 * hidden. A missing order, an unknown skin and the player's confirmation all leave through Finish,
 * which stops that routine before it hands the screen back to the level.
 */
#include "game/skins/SkinUnlockAnnouncer.h"

#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/player/Input.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/SkinUnlockOrder.h"
#include "game/skins/SkinUnlockProgression.h"

namespace vantora::game {

// An assigned screen wins over the level controller's. The lookup runs on each call and gives
// nullptr without either, so callers test the result.
GameObject* SkinUnlockAnnouncer::StartScreen() const {
    if (GameObject* g = startScreen.Get()) return g;
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    return level ? level->StartScreen().Get() : nullptr;
}

void SkinUnlockAnnouncer::OnEnable() {
    if (!skinUnlockOrder) {
        Log::Error("SkinUnlockAnnouncer: skinUnlockOrder is null.");
        Finish();
        return;
    }
    auto skin = SkinCatalog::Find(skinUnlockOrder->GetCurrentlyToUnlockSkin(GetWorld()));
    if (!skin) {
        // Switching off alone would leave the level waiting for an announcer that never ends.
        Finish();
        return;
    }
    if (GameObject* start = StartScreen()) start->SetActive(false);
    // Just the canvas is switched off while the contract screen shows; the object stays active, so
    // the routine started below can turn the canvas back on.
    if (Canvas* canvas = GetGameObject().GetComponent<Canvas>()) canvas->SetEnabled(!ShownContractScreen());
    if (PhotoBooth* booth = photoBooth.Get()) {
        booth->GetGameObject().SetActive(true);
        booth->SetModelAttack(*skin);
    }
    if (SkinUnlockProgression* bar = skinUnlockProgression.Get()) bar->StartTutorial();
    if (Label* name = ninjaName.Get()) name->SetText(Localisation::Get(skin->displayName));
    if (Label* count = completeContracts.Get(); count && !completeContractsString.empty())
        count->SetText(Localisation::GetCount(
            completeContractsString, skinUnlockOrder->TotalNumberOfContractsToUnlockCurrentSkin(GetWorld())));
    suppression_ = StartRoutine(SuppressStartScreen());
}

GameObject* SkinUnlockAnnouncer::ShownContractScreen() const {
    ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost;
    GameObject* contract = level ? level->ContractScreen().Get() : nullptr;
    return contract && contract->ActiveInHierarchy() ? contract : nullptr;
}

Routine SkinUnlockAnnouncer::SuppressStartScreen() {
    Canvas* canvas = GetGameObject().GetComponent<Canvas>();
    while (true) {
        // The level's start sequence may show its start screen after the announcer came up.
        if (GameObject* start = StartScreen(); start && start->ActiveSelf()) start->SetActive(false);
        // The contract screen owns the level's first moments: the announcer stays out of sight
        // until it has gone, by itself or by a tap (the tap that would otherwise start the level).
        GameObject* contract = ShownContractScreen();
        // Clearing the local pointer after the tap lets the canvas come on in this same frame
        // instead of the next.
        if (contract && Input::GetInputHandler().GetTouchDown(0)) {
            contract->SetActive(false);
            contract = nullptr;
        }
        if (canvas) canvas->SetEnabled(!contract);
        co_await Wait::NextFrame();
    }
}

void SkinUnlockAnnouncer::EndTutorial() {
    if (SkinUnlockProgression* bar = skinUnlockProgression.Get()) bar->EndTutorial();
    Finish();
}

// The order matters: the routine has to stop before the start screen is shown, or its next pass
// would hide it again. The level is told on each path, including the early exits of OnEnable,
// because it waits for that call.
void SkinUnlockAnnouncer::Finish() {
    suppression_.Stop();
    if (Canvas* canvas = GetGameObject().GetComponent<Canvas>()) canvas->SetEnabled(true);
    if (ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost) level->SkinAnnouncerDone();
    if (PhotoBooth* booth = photoBooth.Get()) booth->GetGameObject().SetActive(false);
    GetGameObject().SetActive(false);
    if (GameObject* start = StartScreen()) start->SetActive(true);
}

}  // namespace vantora::game
