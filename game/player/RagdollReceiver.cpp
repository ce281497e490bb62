/*
 * Reports collisions with objects on the "Obstacle" layer to a receiver found through its parents.
 */
#include "game/player/RagdollReceiver.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"

namespace vantora::game {

void RagdollReceiver::Awake() {
    receiver = GetGameObject().GetComponentInParent<IRagdollHitReceiver>(true);
    // With no receiver to tell, the component switches itself off.
    if (!receiver) SetEnabled(false);
}

void RagdollReceiver::OnCollisionEnter(const Collision& collision) {
    if (!receiver || !Enabled()) return;
    if (collision.GetGameObject().Layer() == Layers::NameToLayer("Obstacle")) receiver->OnRagdollHit();
}

}  // namespace vantora::game
