/*
 * Turns the object towards the camera rig's position each LateUpdate, leaving its rotation
 * unchanged when the level has no rig or both positions coincide.
 */
#include "game/skins/Billboard.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/combat/CameraController.h"

namespace vantora::game {

VANTORA_COMPONENT(Billboard) {
    f.Field("invert", &Billboard::invert);
}

void Billboard::LateUpdate() {
    CameraController* rig = CameraController::Of(GetWorld());
    if (!rig) return;
    const Vector3 at = rig->GetTransform().Position();
    if (at == GetTransform().Position()) return;  // no direction to look along
    GetTransform().LookAt(at, invert ? -Vectors::Up : Vectors::Up);
}

}  // namespace vantora::game
