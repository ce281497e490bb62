/*
 * Each frame multiplies a small yaw onto the right of the local rotation: 90 degrees per second
 * over 0.02 seconds adds 1.8 degrees.
 */
#include "game/mechanisms/Rotator.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace vantora::game {

VANTORA_COMPONENT(Rotator) {
    f.Field("rotationSpeed", &Rotator::rotationSpeed);
}

void Rotator::Update() {
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * QuaternionFromYaw(rotationSpeed * Time::DeltaTime()));
}

}  // namespace vantora::game
