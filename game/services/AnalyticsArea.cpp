/*
 * Times the ninja's presence in a trigger volume and sends an event on each entry and exit. The
 * trigger callbacks filter colliders through ninjaFromCollider, doing nothing while it is unset,
 * and pass on to PlayerEntered, PlayerStayed and PlayerLeft.
 */
#include "game/services/AnalyticsArea.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {

VANTORA_COMPONENT(AnalyticsArea) {
    f.Field("areaName", &AnalyticsArea::areaName);
}

void AnalyticsArea::Awake() {
    if (!AnalyticsGate::GameManagerExists()) GetGameObject().SetActive(false);
}

void AnalyticsArea::OnTriggerEnter(Collider& other) {
    if (!ninjaFromCollider) return;
    if (GameObject* ninja = ninjaFromCollider(other)) PlayerEntered(*ninja);
}

void AnalyticsArea::OnTriggerStay(Collider& other) {
    // Time counts only between an entry and an exit, while player_ is set.
    if (!ninjaFromCollider || !player_) return;
    if (ninjaFromCollider(other)) PlayerStayed(Time::DeltaTime());
}

void AnalyticsArea::OnTriggerExit(Collider& other) {
    if (!ninjaFromCollider) return;
    if (ninjaFromCollider(other)) PlayerLeft();
}

void AnalyticsArea::PlayerEntered(GameObject& ninja) {
    player_.Reset(&ninja);
    Report("area_entered");
}

void AnalyticsArea::PlayerStayed(float dt) {
    if (!player_) return;
    insideSeconds_ += dt;
    playerInsideCounter = static_cast<float>(insideSeconds_);
}

void AnalyticsArea::PlayerLeft() {
    Report("area_left");
    player_.Reset();
}

void AnalyticsArea::Report(const char* event) const {
    if (!AnalyticsGate::GameManagerExists()) return;
    // Whole seconds, forgiving the rounding error of summing many physics steps.
    const auto seconds = static_cast<std::int64_t>(insideSeconds_ + 1e-4);
    // The sum is never reset between visits: after stays of 3 s and 2 s, the two entries report 0
    // and 3 and the two exits 3 and 5.
    SendEvent(event, EventParameters{{"area_name", areaName}, {"area_playTime", seconds}});
}

}  // namespace vantora::game
