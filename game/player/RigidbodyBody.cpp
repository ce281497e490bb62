/*
 * Forwards velocity and rotation to the rigid body through a handle, answering zero or identity
 * when the handle is empty.
 */
#include "game/player/RigidbodyBody.h"

namespace vantora::game {

Vector3 RigidbodyBody::Velocity() const {
    return body ? body->Velocity() : Vector3{0.0f};
}

void RigidbodyBody::SetVelocity(Vector3 velocity) {
    if (body) body->SetVelocity(velocity);
}

Quaternion RigidbodyBody::Rotation() const {
    return body ? body->Rotation() : Quaternion{1, 0, 0, 0};
}

void RigidbodyBody::SetRotation(Quaternion rotation) {
    // Turning is skipped only when every rotation axis is frozen; freezing X and Z alone still
    // lets it through.
    if (body && (body->constraints & kFreezeRotation) != kFreezeRotation) body->MoveRotation(rotation);
}

void RigidbodyBody::FreezeRotation() {
    if (body) body->SetConstraints(body->constraints | kFreezeRotation);
}

}  // namespace vantora::game
