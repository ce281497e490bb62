/*
 * Each time it is enabled, starts a routine that deactivates its own object after `delay` seconds.
 */
#include "game/player/TurnOffAfterTime.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(TurnOffAfterTime) {
    f.Field("delay", &TurnOffAfterTime::delay);
}

void TurnOffAfterTime::OnEnable() {
    StartRoutine(TurnOff());
}

Routine TurnOffAfterTime::TurnOff() {
    co_await Wait::Seconds(delay);
    GetGameObject().SetActive(false);
}

}  // namespace vantora::game
