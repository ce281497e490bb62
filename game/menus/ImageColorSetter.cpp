/*
 * Registers the image colour setter with its one field, a definition's address.
 */
#include "game/menus/ImageColorSetter.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(ImageColorSetter) {
    f.Field("pickedColor", &ImageColorSetter::pickedColorAddress, AssetKind::Definition);
}

}  // namespace vantora::game
