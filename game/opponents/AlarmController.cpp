/*
 * Keeps one countdown per accepted alarm request and plays the siren from the first until the list
 * is empty. Bells make the alarm available by registering, and follow it through the two static
 * events.
 */
#include "game/opponents/AlarmController.h"

#include <algorithm>

#include "engine/assets/Registry.h"
#include "engine/scene/Time.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmBell.h"

namespace vantora::game {

VANTORA_COMPONENT(AlarmController) {
    f.Field("alarmTime", &AlarmController::alarmTime);
    f.Field("audioSource", &AlarmController::audioSource);
}

void AlarmController::Awake() {
    GameContext::Of(GetWorld()).alarm = this;
    alarmEvents.reserve(8);
}

void AlarmController::OnDestroy() {
    // Another controller may have registered since; its entry is left alone.
    if (GameContext& context = GameContext::Of(GetWorld()); context.alarm == this) context.alarm = nullptr;
}

void AlarmController::StartAlarm(const Vector3& position) {
    if (!available) return;
    const int id = alarmCount;
    alarmEvents.emplace_back(id, alarmTime);
    OnAlarmStarted.Invoke(id, position);
    alarmCount += 1;
    // A later alarm joins the siren already playing: two of 20 seconds, started 5 seconds apart,
    // keep it on for about 25.
    if (alarmEvents.size() == 1) {
        sirenPlaying_ = true;
        if (AudioSource* siren = audioSource.Get()) siren->Play();
    }
}

void AlarmController::AddAlarmBell(AlarmBell& bell) {
    available = true;
    alarmBells.emplace_back(bell);
}

void AlarmController::RemoveAlarmBell(AlarmBell& bell) {
    // Handles whose bell is gone are dropped too, so they cannot keep the alarm available.
    std::erase_if(alarmBells, [&](const Handle<AlarmBell>& h) { return h.Get() == &bell || !h; });
    if (alarmBells.empty()) available = false;
}

void AlarmController::Update() {
    if (!available) return;
    const float dt = Time::DeltaTime();
    for (std::size_t i = 0; i < alarmEvents.size(); ++i) {
        alarmEvents[i].second -= dt;
        if (alarmEvents[i].second <= 0) {
            // At most one event ends per frame; the rest of the walk waits for the next frame.
            const int id = alarmEvents[i].first;
            // Taken out before the broadcast, so handlers that ask for AmountOfAlarmEvents no
            // longer count it.
            alarmEvents.erase(alarmEvents.begin() + static_cast<std::ptrdiff_t>(i));
            OnAlarmEnded.Invoke(id);
            if (alarmEvents.empty()) {
                sirenPlaying_ = false;
                if (AudioSource* siren = audioSource.Get()) siren->Stop();
            }
            return;
        }
    }
}

}  // namespace vantora::game
