/*
 * Resolves the target Boss in Awake, where a live authored handle wins over the parent lookup, and
 * then routes events by exact function name. Other names, or a missing boss, make the event a
 * no-op.
 */
#include "game/opponents/BossAnimatorReceiver.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/opponents/Boss.h"

namespace vantora::game {

VANTORA_COMPONENT(BossAnimatorReceiver) {
    f.Field("enemy", &BossAnimatorReceiver::enemy);
}

void BossAnimatorReceiver::Awake() {
    if (!enemy.Get()) enemy.Reset(GetGameObject().GetComponentInParent<Boss>());
}

void BossAnimatorReceiver::OnAnimationEvent(const AnimationEvent& event) {
    Boss* boss = enemy.Get();
    if (!boss) return;
    if (event.functionName == "Shoot")
        boss->Shoot();
    else if (event.functionName == "Footstep")
        boss->Footstep();
}

}  // namespace vantora::game
