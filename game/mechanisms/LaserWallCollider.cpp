/*
 * Awake looks up the gate once; after that an enter passes on the collider itself, while an exit
 * passes what GetDamagable gives for it. Without a gate, contacts are dropped.
 */
#include "game/mechanisms/LaserWallCollider.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Collider.h"

namespace vantora::game {

VANTORA_COMPONENT(LaserWallCollider) {}

void LaserWallCollider::Awake() {
    laserGate.Reset(GetComponentInParent<LaserGate>());
}

void LaserWallCollider::OnTriggerEnter(Collider& other) {
    if (LaserGate* gate = laserGate.Get()) gate->TriggerEnter(other);
}

void LaserWallCollider::OnTriggerExit(Collider& other) {
    if (LaserGate* gate = laserGate.Get()) gate->StopDamaging(LaserGate::GetDamagable(other));
}

}  // namespace vantora::game
