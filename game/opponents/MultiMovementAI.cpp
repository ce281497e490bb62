/*
 * Registers the boss's list of behaviour sets as a data field.
 */
#include "game/opponents/MultiMovementAI.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(MultiMovementAI) {
    f.Field("behaviours", &MultiMovementAI::behaviours);
}

}  // namespace vantora::game
