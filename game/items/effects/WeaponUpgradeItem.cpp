/*
 * Finds the ninja, marks the run's weapon as upgraded in the item cache, and writes the configured
 * change into the weapon its combat component currently holds.
 */
#include "game/items/effects/WeaponUpgradeItem.h"

#include "engine/scene/World.h"
#include "game/content/Weapon.h"
#include "game/items/ItemCache.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void WeaponUpgradeItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController* p = PlayerController::Of(world);
    if (!p) return;
    if (ItemCache* cache = ItemCache::Of(world)) cache->isWeaponUpgraded = true;
    if (auto* combat = p->GetComponent<PlayerCombat>()) Apply(combat->CurrentWeapon());
}

void WeaponUpgradeItem::Apply(Weapon& weapon) const {
    if (change.timeBetweenBullets) weapon.timeBetweenBullets = *change.timeBetweenBullets;
    if (change.bulletBurst) weapon.bulletBurst = *change.bulletBurst;
    // Added after any replacement, so a change with both would build on the new burst. Applying
    // the same change again adds again: 3, 5, 7.
    weapon.bulletBurst += change.addBulletBurst;
    if (change.ricochetFromEnemies) weapon.ricochetFromEnemies = true;
    if (change.ricochetFromWalls) weapon.ricochetFromWalls = true;
    if (change.bulletsExplode) weapon.bulletsExplode = true;
    if (change.piercingBullet) weapon.piercingBullet = true;
    weapon.upgraded = true;
}

}  // namespace vantora::game
