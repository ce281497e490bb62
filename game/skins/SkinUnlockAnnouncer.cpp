#include "game/skins/SkinUnlockAnnouncer.h"

#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/flow/LevelController.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/SkinUnlockOrder.h"
#include "game/skins/SkinUnlockProgression.h"

namespace vantora::game {

GameObject* SkinUnlockAnnouncer::StartScreen() const {
    if (GameObject* g = startScreen.Get()) return g;
    LevelController* level = GameContext::Of(GetWorld()).level;
    return level ? level->startScreen.Get() : nullptr;
}

void SkinUnlockAnnouncer::OnEnable() {
    if (!skinUnlockOrder) {
        Log::Error("SkinUnlockAnnouncer: skinUnlockOrder is null.");
        Finish();
        return;
    }
    auto skin = SkinCatalog::Find(skinUnlockOrder->GetCurrentlyToUnlockSkin());
    if (!skin) {
        // Switching off alone would leave the level waiting for an announcer that never ends.
        Finish();
        return;
    }
    if (GameObject* start = StartScreen()) start->SetActive(false);
    if (PhotoBooth* booth = photoBooth.Get()) {
        booth->GetGameObject().SetActive(true);
        booth->SetModelAttack(*skin);
    }
    if (SkinUnlockProgression* bar = skinUnlockProgression.Get()) bar->StartTutorial();
    if (Label* name = ninjaName.Get()) name->SetText(Localisation::Get(skin->displayName));
    if (Label* count = completeContracts.Get(); count && !completeContractsString.empty())
        count->SetText(Localisation::Get(
            completeContractsString,
            {std::to_string(skinUnlockOrder->TotalNumberOfContractsToUnlockCurrentSkin())}));
    suppression_ = StartRoutine(SuppressStartScreen());
}

Routine SkinUnlockAnnouncer::SuppressStartScreen() {
    // The level's start sequence may show its start screen after the announcer came up.
    while (true) {
        if (GameObject* start = StartScreen(); start && start->ActiveSelf()) start->SetActive(false);
        co_await Wait::NextFrame();
    }
}

void SkinUnlockAnnouncer::EndTutorial() {
    if (SkinUnlockProgression* bar = skinUnlockProgression.Get()) bar->EndTutorial();
    Finish();
}

void SkinUnlockAnnouncer::Finish() {
    suppression_.Stop();
    if (LevelController* level = GameContext::Of(GetWorld()).level) level->isInSkinAnnouncer = false;
    if (PhotoBooth* booth = photoBooth.Get()) booth->GetGameObject().SetActive(false);
    GetGameObject().SetActive(false);
    if (GameObject* start = StartScreen()) start->SetActive(true);
}

}  // namespace vantora::game
