/*
 * Registers the label colour setter and exposes its colour address as the pickedColor field.
 */
#include "game/menus/TextColorSetter.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(TextColorSetter) {
    f.Field("pickedColor", &TextColorSetter::pickedColorAddress, AssetKind::Definition);
}

}  // namespace vantora::game
