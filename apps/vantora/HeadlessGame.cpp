/*
 * Prepares process-wide state for a headless game and supplies a backend whose dependency check is
 * answered on the caller's thread. Reset first, since it clears state left by an earlier game in
 * the same process.
 */
#include "apps/vantora/HeadlessGame.h"

#include <utility>

#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/localisation/Localisation.h"
#include "engine/services/Services.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/Input.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::app {

void ResetForHeadlessGame(const std::filesystem::path& dataDir, bool consented, bool keepFiles) {
    if (!keepFiles) std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    App::Reset();
    App::SetHeadless(true);
    App::SetDataDir(dataDir);
    PlayerPrefsStore::ResetShared();
    game::PlayerPreferences::Reset();
    // The input handler outlives worlds: a game that ended while its boss held the input would
    // leave the next one blocked.
    game::Input::ResetAll();
    game::CloudSaveManager::Reset();
    game::AdEventLogger::Reset();
    game::AnalyticsGate::Reset();
    Localisation::Reset();
    // Written after the store's reset, and over any saved values when the files are kept.
    PlayerPrefsStore::Shared().SetInt("AcceptedTOS", consented ? 1 : 0);
    PlayerPrefsStore::Shared().SetInt("SignSocial", 0);
}

void ScriptedBackend::CheckDependencies(std::function<void(DependencyStatus)> done) {
    if (answerAtOnce_)
        done(DependencyStatus::Available);
    else
        waiting_ = std::move(done);
}

void ScriptedBackend::Answer() {
    // The slot is emptied before the callback runs, so a check started from inside it can wait in
    // turn, and a second Answer() does nothing.
    if (waiting_) std::exchange(waiting_, {})(DependencyStatus::Available);
}

void InstallBackend(AppServicesBackend& backend) {
    // Install() takes a whole set, so the current services are read back by position around the
    // new one. Only the backend's address is stored: the caller keeps it alive while it is in use.
    Services::Set slots{Services::Cloud(),    Services::Analytics(), Services::AppEvents(),
                        Services::Progress(), Services::Crash(),     &backend,
                        Services::Updates(),  Services::Review(),    Services::Ads(),
                        Services::Push(),     Services::Web()};
    Services::Install(slots);
}

}  // namespace vantora::app
