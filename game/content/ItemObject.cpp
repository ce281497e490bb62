/*
 * Decides whether an item may be offered: availability is tested first, then the rule.
 */
#include "game/content/ItemObject.h"

namespace vantora::game {

bool ItemObject::CheckItemRule(int currentSubLevel, int playerHealth, int playerArmor) const {
    // Skips the rule too: such an item is offered even at full health.
    if (availability == Availability::always) return true;
    if (availability == Availability::levelStart && currentSubLevel != 0) return false;
    if (availability == Availability::subLevelOffer && currentSubLevel == 0) return false;
    switch (rule) {
        case Rule::playerHasEnoughArmorSpace:
            // Armour 74 passes, 75 does not.
            return playerArmor <= 74;
        case Rule::playerHasDamage:
            return playerHealth < 100;
        case Rule::none:
            return true;
    }
    return true;
}

}  // namespace vantora::game
