/*
 * Steps whichever tween manager is current at the call, and at shutdown silences its tweens.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/scene/Time.h"

namespace vantora {

TweenSystem::~TweenSystem() {
    TweenManager::Current().KillAll();
}

void TweenSystem::Tweens() {
    TweenManager::Current().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

}  // namespace vantora
