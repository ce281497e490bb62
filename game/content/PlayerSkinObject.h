#pragma once
// One playable character look with its weapons.
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Definition.h"

namespace vantora::game {

struct PlayerSkinObject : public Definition {
    std::string GUID;  // the skin's own address
    bool unlockWithCurrency = false;
    int unlockPrice = 0;
    bool availableFromStart = false;
    bool unlockWithAd = false;
    std::string displayName;  // localisation key
    AssetRef portraitImage;
    AssetRef displayImage;
    AssetRef weaponDisplayImage;
    std::string weaponDisplayName;
    AssetRef model;  // template of the character model
    std::string skinDescription;
    int index = 0;                   // position in the skin list; 0 is available from the start
    AssetRef defaultWeapon;          // an ItemObject
    AssetRef signatureRangedWeapon;  // an ItemObject
};

}  // namespace vantora::game
