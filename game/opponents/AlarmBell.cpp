#include "game/opponents/AlarmBell.h"

#include "engine/scene/GameObject.h"
#include "game/opponents/AlarmController.h"

namespace vantora::game {

void AlarmBell::Start() {
    ringing_ = true;  // so the first toggle acts and the light starts dark
    ToggleVisuals(false);
    if (AlarmController* c = AlarmController::Instance()) c->AddAlarmBell(*this);
    started_ =
        EventSubscription(AlarmController::OnAlarmStarted, [this](int, Vector3) { ToggleVisuals(true); });
    ended_ = EventSubscription(AlarmController::OnAlarmEnded, [this](int) {
        AlarmController* c = AlarmController::Instance();
        if (!c || c->AmountOfAlarmEvents() == 0) ToggleVisuals(false);
    });
}

void AlarmBell::OnDestroy() {
    started_.Reset();
    ended_.Reset();
}

void AlarmBell::ToggleVisuals(bool on) {
    if (on == ringing_) return;
    if (GameObject* light = bulbLight.Get()) light->SetActive(on);
    ringing_ = on;
}

}  // namespace vantora::game
