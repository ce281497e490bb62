#pragma once
// One item that can be offered in item boxes, acquired, unlocked and carried through a run.
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Definition.h"
#include "engine/assets/FieldNames.h"
#include "engine/core/Math.h"
#include "engine/ui/Icons.h"

namespace vantora::game {

class ItemObject : public Definition {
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
    AssetRef displayImage;  // texture
    IconName icon;          // the item's own picture in item boxes; empty: the icon of its type
    Color primaryColor{1, 1, 1, 1};
    Color secondaryColor{0.5f, 0.5f, 0.5f, 1};
    std::string linkedItem;    // name of the item-effect kind
    AssetRef linkedReference;  // weapons: the Weapon definition

    // Whether the item may be offered at this sub-level with this health and armour.
    bool CheckItemRule(int currentSubLevel, int playerHealth, int playerArmor) const;
    // Applies the item's effect (the kind named by linkedItem) in `world`; false, logged, for an
    // unknown kind.
    bool Acquire(World& world) const;
};

VANTORA_ENUM(ItemObject::Type, {"Weapon", ItemObject::Type::Weapon},
             {"WeaponUpgrade", ItemObject::Type::WeaponUpgrade}, {"Consumable", ItemObject::Type::Consumable},
             {"Booster", ItemObject::Type::Booster})
VANTORA_ENUM(ItemObject::Availability, {"definedByType", ItemObject::Availability::definedByType},
             {"always", ItemObject::Availability::always},
             {"levelStart", ItemObject::Availability::levelStart},
             {"subLevelOffer", ItemObject::Availability::subLevelOffer})
VANTORA_ENUM(ItemObject::Rule, {"none", ItemObject::Rule::none},
             {"playerHasDamage", ItemObject::Rule::playerHasDamage},
             {"playerHasEnoughArmorSpace", ItemObject::Rule::playerHasEnoughArmorSpace})

}  // namespace vantora::game
