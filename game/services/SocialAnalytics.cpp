/*
 * Reports app activation to the app-events service for two components that share the same helpers.
 * Awake activates at once or after initialization, and each resume activates again if the service
 * is ready by then.
 */
#include "game/services/SocialAnalytics.h"

#include "engine/app/App.h"
#include "engine/services/Services.h"

namespace vantora::game {
namespace {

void InitializeAndActivate(const std::shared_ptr<bool>& alive) {
    AppEventsService* events = Services::AppEvents();
    if (!events) return;
    if (events->IsInitialized()) {
        events->ActivateApp();
        return;
    }
    // The callback may outlive the component, so it holds only a weak flag and looks the service
    // up afresh.
    events->Initialize([weak = std::weak_ptr<bool>(alive)] {
        const auto stillAlive = weak.lock();
        if (!stillAlive || !*stillAlive) return;
        if (AppEventsService* e = Services::AppEvents()) e->ActivateApp();
    });
}

void ActivateOnResume(bool paused) {
    // The pause callback also fires on going to the background, which is not an activation.
    if (paused) return;
    AppEventsService* events = Services::AppEvents();
    if (events && events->IsInitialized()) events->ActivateApp();
}

}  // namespace

void SocialAnalytics::Awake() {
    InitializeAndActivate(alive_);
    if (runningOnIPhone) App::SetTargetFrameRate(60);
}

void SocialAnalytics::OnApplicationPause(bool paused) {
    ActivateOnResume(paused);
}

void Analytics::Awake() {
    InitializeAndActivate(alive_);
}

void Analytics::OnApplicationPause(bool paused) {
    ActivateOnResume(paused);
}

}  // namespace vantora::game
