/*
 * Hands an edited colour to the world's setters without filtering them here; SetColor receives
 * this definition to tell whose colour changed.
 */
#include "game/menus/PickedColor.h"

#include "engine/assets/Registry.h"
#include "engine/scene/World.h"
#include "game/menus/ColorSetter.h"

namespace vantora::game {

void PickedColor::OnEdited(World& world) const {
    for (ColorSetter* setter : world.FindObjectsOfType<ColorSetter>(true)) setter->SetColor(this);
}

VANTORA_DEFINITION(PickedColor) {
    f.Field("color", &PickedColor::color);
}

}  // namespace vantora::game
