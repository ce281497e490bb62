#pragma once
// One playable character look with its weapons.
#include <string>

namespace vantora::game {

struct PlayerSkinObject {
    std::string GUID;  // the skin's own address
    bool unlockWithCurrency = false;
    int unlockPrice = 0;
    bool availableFromStart = false;
    bool unlockWithAd = false;
    std::string displayName;  // localisation key
    std::string portraitImage;
    std::string displayImage;
    std::string weaponDisplayImage;
    std::string weaponDisplayName;
    std::string model;  // template address of the character model
    std::string skinDescription;
    int index = 0;  // position in the skin list; 0 is available from the start
    std::string defaultWeapon;          // ItemObject address
    std::string signatureRangedWeapon;  // ItemObject address
};

}  // namespace vantora::game
