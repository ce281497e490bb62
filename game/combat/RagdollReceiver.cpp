/*
 * Tells the ragdoll's owner when a bone hits something on the Obstacle layer, ignoring other
 * collisions. Awake looks the owner up once, so a later change of parent is not noticed.
 */
#include "game/combat/RagdollReceiver.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"

namespace vantora::game {

VANTORA_COMPONENT(RagdollReceiver) {}

void RagdollReceiver::Awake() {
    receiver = GetGameObject().GetComponentInParent<IRagdollHitReceiver>(true);
    if (!receiver) SetEnabled(false);
}

void RagdollReceiver::OnCollisionEnter(const Collision& collision) {
    if (!receiver || !Enabled()) return;
    if (collision.GetGameObject().Layer() == Layers::NameToLayer("Obstacle")) receiver->OnRagdollHit();
}

}  // namespace vantora::game
