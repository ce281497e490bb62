/*
 * Shows the controller's alarm as light and animation: registering in Start makes the alarm
 * available, and the start and end broadcasts then drive ToggleVisuals.
 */
#include "game/opponents/AlarmBell.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmController.h"

namespace vantora::game {

VANTORA_COMPONENT(AlarmBell) {
    f.Field("bulbLight", &AlarmBell::bulbLight);
    f.Field("animation", &AlarmBell::animation);
}

void AlarmBell::Start() {
    // Start dark whatever the authored state.
    if (GameObject* light = bulbLight.Get()) light->SetActive(false);
    if (Animation* a = animation.Get()) {
        a->Stop();
        a->SetEnabled(false);
    }
    ringing_ = false;
    if (AlarmController* c = GameContext::Of(GetWorld()).alarm) c->AddAlarmBell(*this);
    started_ =
        EventSubscription(AlarmController::OnAlarmStarted, [this](int, Vector3) { ToggleVisuals(true); });
    ended_ = EventSubscription(AlarmController::OnAlarmEnded, [this](int) {
        AlarmController* c = GameContext::Of(GetWorld()).alarm;
        // The controller removes an event before it broadcasts the end, so 0 means the last one is
        // over; with two running, the first end leaves the bell on.
        if (!c || c->AmountOfAlarmEvents() == 0) ToggleVisuals(false);
    });
}

void AlarmBell::OnDestroy() {
    // The events are static and outlive the bell; a handler left on them would use a destroyed
    // object.
    started_.Reset();
    ended_.Reset();
}

bool AlarmBell::Ringing() const {
    if (Animation* a = animation.Get()) return a->IsPlaying();
    return ringing_;
}

void AlarmBell::ToggleVisuals(bool on) {
    if (on == Ringing()) return;
    if (GameObject* light = bulbLight.Get()) light->SetActive(on);
    ringing_ = on;
    if (Animation* a = animation.Get()) {
        a->SetEnabled(on);
        if (on)
            a->Play();
        else
            a->Stop();
    }
}

}  // namespace vantora::game
