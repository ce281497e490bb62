#pragma once
// One weapon's behaviour and presentation. The ninja equips a private copy; upgrades change the copy.
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Definition.h"
#include "engine/assets/FieldNames.h"

namespace vantora::game {

struct Weapon : public Definition {
    enum class Type { melee = 0, ranged = 1 };

    Type type = Type::melee;
    AssetRef model;  // template of the model held in the hand
    bool invertMuzzle = true;
    bool noisey = false;  // each attack is a noise guards hear
    float attackRadius = 0;
    int attackDamage = 0;
    float attackForce = 0;
    float attackDelay = 0;  // wind-up before the strike or first shot
    float cooldown = 0;
    bool hasQuickAttack = false;  // melee attacks come in pairs
    float quickAttackCooldown = 0.2f;
    bool disintegrate = false;
    AssetRef disintegrateEffect;
    float disintegrateDelay = 3;
    bool splashDamage = false;
    float splashDamageDistance = 2;
    AssetRef splashDamageVFX;
    bool canDeflect = false;
    int deflectAmount = 3;
    float deflectCooldown = 1;
    AssetRef deflectVFX;
    bool throwingWeapon = false;
    bool oneHand = false;
    float bulletSpeed = 0;
    int bulletBurst = 0;
    int bulletSpread = 0;  // total fan angle of a simultaneous burst, degrees
    float timeBetweenBullets = 0;
    bool ricochetFromWalls = false;
    bool ricochetFromEnemies = false;
    float ricochetRadius = 0;
    int ricochetAmount = 0;
    bool bulletsExplode = false;
    float bulletExplosionRadius = 0;
    bool piercingBullet = false;
    bool usesCustomBullet = false;
    AssetRef bulletTemplate;
    std::vector<AssetRef> attackSound;  // one plays at random per attack
    AssetRef hitSound;
    AssetRef upgradeReference;  // the WeaponUpgrade item, or empty
    // Set on the equipped copy by a weapon-upgrade item; cleared by the run reset.
    bool upgraded = false;
};

VANTORA_ENUM(Weapon::Type, {"melee", Weapon::Type::melee}, {"ranged", Weapon::Type::ranged})

}  // namespace vantora::game
