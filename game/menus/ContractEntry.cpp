/*
 * Set picks the open or closed sprite from the marker's sibling index, and Transition later closes
 * the current one. With current index 2, markers 0 and 1 are closed, 2 and later are open, and
 * only marker 2 returns true.
 */
#include "game/menus/ContractEntry.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"

namespace vantora::game {

bool ContractEntry::Set(int currentContractIndex) {
    const int index = GetTransform().SiblingIndex();
    if (Image* i = image.Get())
        (index < currentContractIndex ? closedContractSprite : openContractSprite).ApplyTo(*i);
    return index == currentContractIndex;
}

void ContractEntry::Transition() {
    Image* i = image.Get();
    if (!i) return;
    closedContractSprite.ApplyTo(*i);
    // The earlier punch ends before a new one starts, so two never drive the same scale.
    punch_.Kill(true);
    punch_ = DoPunchScale(i->GetTransform(), Vector3{1.5f}, 0.5f, 10, 1);
}

VANTORA_COMPONENT(ContractEntry) {
    f.Field("image", &ContractEntry::image);
    f.Field("openContractSprite", &ContractEntry::openContractSprite);
    f.Field("closedContractSprite", &ContractEntry::closedContractSprite);
}

}  // namespace vantora::game
