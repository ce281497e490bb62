/*
 * Binds the inherited toggle to the static pad preference, which the base class reads when enabled
 * and writes on a flip.
 */
#include "game/menus/StaticPadToggle.h"

#include "engine/assets/Registry.h"

#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool StaticPadToggle::GetOutsideValue() const {
    return PlayerPreferences::staticPad;
}

void StaticPadToggle::SetOutsideValue(bool value) {
    PlayerPreferences::staticPad = value;
}

VANTORA_COMPONENT(StaticPadToggle) {
    f.Field("toggle", &StaticPadToggle::toggle);
}

}  // namespace vantora::game
