/*
 * Copies the target's position, but not its rotation or scale, each LateUpdate; without a target
 * the object stays put.
 */
#include "game/skins/AnchorToObject.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"

namespace vantora::game {

VANTORA_COMPONENT(AnchorToObject) {
    f.Field("target", &AnchorToObject::target);
}

void AnchorToObject::LateUpdate() {
    if (GameObject* t = target.Get()) GetTransform().SetPosition(t->GetTransform().Position());
}

}  // namespace vantora::game
