// Every item-effect kind under the name item definitions give in `linkedItem`.
#include "game/items/effects/ArmorItem.h"
#include "game/items/effects/CurrencyItem.h"
#include "game/items/effects/ExtraLifeItem.h"
#include "game/items/effects/GeneralWeaponItem.h"
#include "game/items/effects/HealItem.h"
#include "game/items/effects/JammerItem.h"
#include "game/items/effects/SpeedItem.h"
#include "game/items/effects/StealthItem.h"
#include "game/items/effects/WeaponUpgradeItem.h"

namespace vantora::game {
namespace {

// The factory captures the change by value, so it stays valid after the caller's temporary is
// gone, and each effect it makes gets its own copy.
void Upgrade(const char* name, WeaponUpgradeItem::Change change) {
    ItemEffects::Register(name, [change] { return std::make_unique<WeaponUpgradeItem>(change); });
}

void Heal(const char* name, int amount) {
    ItemEffects::Register(name, [amount] { return std::make_unique<HealItem>(amount); });
}

// Initialising this constant runs the registrations as a side effect during static initialisation;
// its value is never read.
[[maybe_unused]] const bool registered = [] {
    using C = WeaponUpgradeItem::Change;
    Heal("MedkitItem", 50);
    Heal("BandageItem", 25);
    Heal("StimPackItem", 75);
    Heal("SurgeryKitItem", 100);
    // Sets fixed values whatever the weapon had: the burst becomes 3 and the time between bullets
    // 0.1.
    Upgrade("SilencedPistolUpgradeItem", C{.timeBetweenBullets = 0.1f, .bulletBurst = 3});
    Upgrade("ThrowingKnifeUpgradeItem", C{.ricochetFromEnemies = true});
    Upgrade("LaserPistolUpgradeItem", C{.ricochetFromEnemies = true});
    Upgrade("ThrowingStarUpgradeItem", C{.ricochetFromWalls = true});
    Upgrade("CrossbowUpgradeItem", C{.timeBetweenBullets = 0.2f, .bulletBurst = 2});
    Upgrade("GrenadeLauncherUpgradeItem", C{.timeBetweenBullets = 0.15f, .bulletBurst = 2});
    // These add to the weapon's own burst instead of replacing it: a burst of 3 becomes 5, and the
    // time between bullets is left alone.
    for (const char* name : {"UZIUpgradeItem", "AssaultRifleUpgradeItem", "LightMGUpgradeItem",
                             "SilencedSMGUpgradeItem", "ShotgunUpgradeItem"})
        Upgrade(name, C{.addBulletBurst = 2});
    Upgrade("RevolverUpgradeItem", C{.bulletsExplode = true});
    Upgrade("SniperUpgradeItem", C{.piercingBullet = true});
    return true;
}();

}  // namespace

// The kinds below take no constructor arguments, unlike the heal and upgrade kinds above, which
// need a lambda to carry their values.
VANTORA_ITEM_EFFECT(SpeedItem);
VANTORA_ITEM_EFFECT(StealthItem);
VANTORA_ITEM_EFFECT(JammerItem);
VANTORA_ITEM_EFFECT(ExtraLifeItem);
VANTORA_ITEM_EFFECT(CurrencyItem);
VANTORA_ITEM_EFFECT(ArmorItem);
VANTORA_ITEM_EFFECT(GeneralWeaponItem);

}  // namespace vantora::game
