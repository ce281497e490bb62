#pragma once
// What the level controller needs from the item catalogue and the ninja's weapons: forgetting
// and restoring the run's weapon, the catalogue's per-level flags and the run's active items.
// The start scene puts the item catalogue in its world's GameContext; without one the controller
// skips these steps.
#include <string>

namespace vantora {
class World;
}

namespace vantora::game {

class IRunItems {
  public:
    virtual ~IRunItems() = default;
    // Forgets the run's weapon (a new contract starts with a choice).
    virtual void ResetWeapon() = 0;
    // Clears the catalogue's weapon-upgraded flag (first sub-level of a contract).
    virtual void ClearWeaponUpgraded() = 0;
    // Clears the catalogue's duplicate cache (each start of play).
    virtual void ClearDuplicateCache() = 0;
    // Looks `guid` up and equips it on the ninja; false when the catalogue does not know it.
    virtual bool EquipWeapon(const std::string& guid) = 0;
    // Equips the worn skin's default weapon.
    virtual void EquipDefaultWeapon() = 0;
    // Address of the worn skin's default weapon, or empty.
    virtual std::string DefaultWeapon() const = 0;
    // Makes the ninja's current weapon item the run's weapon.
    virtual void SetWeaponFromPlayer() = 0;
    // Clears the upgrade flags of the ninja's weapon copy, when it holds one.
    virtual void ClearPlayerWeaponUpgrades() = 0;
    // The ninja's weapon has loaded.
    virtual bool WeaponLoaded() const = 0;
    // Applies the run's active items again, to `world`'s ninja.
    virtual void ReacquireActiveItems(World& world) = 0;
};

}  // namespace vantora::game
