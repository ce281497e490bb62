#include "game/player/TurnOffAfterTime.h"

namespace vantora::game {

void TurnOffAfterTime::OnEnable() {
    StartRoutine(TurnOff());
}

Routine TurnOffAfterTime::TurnOff() {
    co_await Wait::Seconds(delay);
    GetGameObject().SetActive(false);
}

}  // namespace vantora::game
