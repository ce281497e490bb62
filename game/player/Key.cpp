/*
 * Decides whether the key can be collected by casting a sight line to the ninja, and on arrival
 * marks the ninja as carrying a key.
 */
#include "game/player/Key.h"

#include "engine/app/App.h"
#include "engine/assets/Registry.h"
#include "engine/physics/Physics.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

VANTORA_COMPONENT(Key) {
    Collectible::RegisterFields(f);
}

bool Key::IsCollectionAttemptValid() {
    if (!NinjaInRange()) return false;
    const PlayerController* ninja = PlayerController::Of(GetWorld());
    const Vector3 lift{0.0f, kSightHeight, 0.0f};
    const Vector3 from = GetTransform().Position() + lift;
    const Vector3 toward = ninja->Position() + lift - from;
    const float distance = glm::length(toward);
    // With both ends at the same point nothing can stand between them, and the division below
    // would have no valid direction.
    if (distance < 1e-4f) return true;
    // Only as far as the ninja: a wall behind it does not hide the key.
    static const std::uint32_t obstacles = Layers::GetMask({"Obstacle"});
    return !Physics::Raycast(from, toward / distance, distance, obstacles, QueryTriggerInteraction::Ignore);
}

// The base arrival runs first; vibration depends on the player's setting.
void Key::Arrive() {
    Collectible::Arrive();
    if (PlayerPreferences::vibrate) App::Vibrate(50, 64);
    if (PlayerController* ninja = PlayerController::Of(GetWorld())) ninja->SetHasKey(true);
}

}  // namespace vantora::game
