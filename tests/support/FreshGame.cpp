/*
 * Puts process-wide game state back to its defaults; starting a game is ending the last one and
 * then naming a data folder.
 */
#include "tests/support/FreshGame.h"

#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/localisation/Localisation.h"
#include "engine/services/Services.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/Input.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::testing {

void EndGame() {
    game::Input::ResetAll();
    game::AnalyticsGate::Reset();
    game::AdEventLogger::Reset();
    game::CloudSaveManager::Reset();
    Services::Clear();
    Localisation::Reset();
    game::PlayerPreferences::Reset();
    PlayerPrefsStore::ResetShared();
    App::Reset();
}

void StartFreshGame(const std::filesystem::path& dataDir) {
    // EndGame ends with App::Reset, which leaves no data folder, so the folder has to be set after
    // it.
    EndGame();
    App::SetDataDir(dataDir);
}

}  // namespace vantora::testing
