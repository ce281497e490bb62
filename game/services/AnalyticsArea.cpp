#include "game/services/AnalyticsArea.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {

void AnalyticsArea::Awake() {
    if (!AnalyticsGate::GameManagerExists()) GetGameObject().SetActive(false);
}

void AnalyticsArea::OnTriggerEnter(Collider& other) {
    if (!ninjaFromCollider) return;
    if (GameObject* ninja = ninjaFromCollider(other)) PlayerEntered(*ninja);
}

void AnalyticsArea::OnTriggerStay(Collider& other) {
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
    if (player_) playerInsideCounter += dt;
}

void AnalyticsArea::PlayerLeft() {
    Report("area_left");
    player_.Reset();
}

void AnalyticsArea::Report(const char* event) const {
    if (!AnalyticsGate::GameManagerExists()) return;
    SendEvent(event, EventParameters{{"area_name", areaName},
                                     {"area_playTime", static_cast<std::int64_t>(playerInsideCounter)}});
}

}  // namespace vantora::game
