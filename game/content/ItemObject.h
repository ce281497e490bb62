#pragma once
// One item that can be offered in item boxes, acquired, unlocked and carried through a run.
#include <string>

#include "engine/core/Math.h"

namespace vantora::game {

class ItemObject {
public:
    enum class Type { Weapon = 0, WeaponUpgrade = 1, Consumable = 2, Booster = 3 };
    enum class Availability { definedByType = 0, always = 1, levelStart = 2, subLevelOffer = 3 };
    enum class Rule { none = 0, playerHasDamage = 1, playerHasEnoughArmorSpace = 2 };

    std::string GUID;  // the item's own address; what the save record stores
    Type type = Type::Weapon;
    bool uniqueConsumable = false;
    Availability availability = Availability::definedByType;
    Rule rule = Rule::none;
    bool notAcquirable = false;  // weapons only: left out of the catalogue
    int unlockPrice = 0;
    bool unlockWithAd = false;
    std::string displayName;  // localisation key
    bool isDefaultOrSignatureWeapon = false;
    int cost = 0;
    std::string displayImage;  // texture address
    Color primaryColor{1, 1, 1, 1};
    Color secondaryColor{0.5f, 0.5f, 0.5f, 1};
    std::string linkedItem;       // name of the item-effect kind
    std::string linkedReference;  // weapons: address of the Weapon definition

    // Whether the item may be offered at this sub-level with this health and armour.
    bool CheckItemRule(int currentSubLevel, int playerHealth, int playerArmor) const;
};

}  // namespace vantora::game
