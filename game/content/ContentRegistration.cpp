// Authored fields of the definition records, by their names in the content files.
#include "engine/assets/Registry.h"
#include "game/content/ContractObject.h"
#include "game/content/ItemObject.h"
#include "game/content/PlayerSkinObject.h"
#include "game/content/Weapon.h"

namespace vantora::game {

// Each quoted name is the key in the content files and the member pointer says where its value
// goes, so a member can be renamed freely while a changed string must be changed in the files too.
// The AssetRef members also state the kind of asset they point to. `linkedItem` has no kind
// because it is plain text, looked up in ItemEffects when the item is acquired. The text names of
// `type`, `availability` and `rule` are listed by VANTORA_ENUM in ItemObject.h, so a new
// enumerator needs an entry there.
VANTORA_DEFINITION(ItemObject) {
    f.Field("GUID", &ItemObject::GUID)
        .Field("type", &ItemObject::type)
        .Field("uniqueConsumable", &ItemObject::uniqueConsumable)
        .Field("availability", &ItemObject::availability)
        .Field("rule", &ItemObject::rule)
        .Field("notAcquirable", &ItemObject::notAcquirable)
        .Field("unlockPrice", &ItemObject::unlockPrice)
        .Field("unlockWithAd", &ItemObject::unlockWithAd)
        .Field("displayName", &ItemObject::displayName)
        .Field("isDefaultOrSignatureWeapon", &ItemObject::isDefaultOrSignatureWeapon)
        .Field("cost", &ItemObject::cost)
        .Field("displayImage", &ItemObject::displayImage, AssetKind::Texture)
        .Field("icon", &ItemObject::icon)
        .Field("primaryColor", &ItemObject::primaryColor)
        .Field("secondaryColor", &ItemObject::secondaryColor)
        .Field("linkedItem", &ItemObject::linkedItem)
        .Field("linkedReference", &ItemObject::linkedReference, AssetKind::Definition);
}

// The weapon's own data, reached from an item through ItemObject's `linkedReference`. Keys must be
// kept letter for letter, including `noisey`. Several bullet settings have a counterpart in
// ShotSettings under another name, such as `ricochetAmount` and `ricochetCount`, or
// `piercingBullet` and `pierce`, so a search for one name misses the other.
VANTORA_DEFINITION(Weapon) {
    f.Field("type", &Weapon::type)
        .Field("model", &Weapon::model, AssetKind::Template)
        .Field("invertMuzzle", &Weapon::invertMuzzle)
        .Field("noisey", &Weapon::noisey)
        .Field("attackRadius", &Weapon::attackRadius)
        .Field("attackDamage", &Weapon::attackDamage)
        .Field("attackForce", &Weapon::attackForce)
        .Field("attackDelay", &Weapon::attackDelay)
        .Field("cooldown", &Weapon::cooldown)
        .Field("hasQuickAttack", &Weapon::hasQuickAttack)
        .Field("quickAttackCooldown", &Weapon::quickAttackCooldown)
        .Field("disintegrate", &Weapon::disintegrate)
        .Field("disintegrateEffect", &Weapon::disintegrateEffect, AssetKind::Template)
        .Field("disintegrateDelay", &Weapon::disintegrateDelay)
        .Field("splashDamage", &Weapon::splashDamage)
        .Field("splashDamageDistance", &Weapon::splashDamageDistance)
        .Field("splashDamageVFX", &Weapon::splashDamageVFX, AssetKind::Template)
        .Field("canDeflect", &Weapon::canDeflect)
        .Field("deflectAmount", &Weapon::deflectAmount)
        .Field("deflectCooldown", &Weapon::deflectCooldown)
        .Field("deflectVFX", &Weapon::deflectVFX, AssetKind::Template)
        .Field("throwingWeapon", &Weapon::throwingWeapon)
        .Field("oneHand", &Weapon::oneHand)
        .Field("bulletSpeed", &Weapon::bulletSpeed)
        .Field("bulletBurst", &Weapon::bulletBurst)
        .Field("bulletSpread", &Weapon::bulletSpread)
        .Field("timeBetweenBullets", &Weapon::timeBetweenBullets)
        .Field("ricochetFromWalls", &Weapon::ricochetFromWalls)
        .Field("ricochetFromEnemies", &Weapon::ricochetFromEnemies)
        .Field("ricochetRadius", &Weapon::ricochetRadius)
        .Field("ricochetAmount", &Weapon::ricochetAmount)
        .Field("bulletsExplode", &Weapon::bulletsExplode)
        .Field("bulletExplosionRadius", &Weapon::bulletExplosionRadius)
        .Field("piercingBullet", &Weapon::piercingBullet)
        .Field("usesCustomBullet", &Weapon::usesCustomBullet)
        .Field("bulletTemplate", &Weapon::bulletTemplate, AssetKind::Template)
        .Field("attackSound", &Weapon::attackSound, AssetKind::Sound)
        .Field("hitSound", &Weapon::hitSound, AssetKind::Sound)
        .Field("upgradeReference", &Weapon::upgradeReference, AssetKind::Definition);
}

// A sub-level is a plain struct nested in its contract and not a Definition, so it describes its
// fields through this static function instead of VANTORA_DEFINITION. A field added to SubLevel has
// to be added here as well.
void ContractObject::SubLevel::DescribeFields(Fields<SubLevel>& f) {
    f.Field("sceneReference", &SubLevel::sceneReference, AssetKind::Level).Field("type", &SubLevel::type);
}

// `subLevels` takes no asset kind because its elements are values written inside the contract,
// each described by SubLevel::DescribeFields; only the scene within each one is a reference.
VANTORA_DEFINITION(ContractObject) {
    f.Field("orderIndex", &ContractObject::orderIndex)
        .Field("gameMode", &ContractObject::gameMode)
        .Field("portrait", &ContractObject::portrait, AssetKind::Texture)
        .Field("targetName", &ContractObject::targetName)
        .Field("subTitle", &ContractObject::subTitle)
        .Field("catchPhrase", &ContractObject::catchPhrase)
        .Field("reward", &ContractObject::reward)
        .Field("subLevels", &ContractObject::subLevels);
}

// `contracts` is a list of references, unlike a contract's `subLevels`: the one asset kind given
// here covers its elements, and each contract is a definition of its own.
VANTORA_DEFINITION(WorldObject) {
    f.Field("thumbnail", &WorldObject::thumbnail, AssetKind::Texture)
        .Field("worldName", &WorldObject::worldName)
        .Field("contracts", &WorldObject::contracts, AssetKind::Definition);
}

// Top of the chain: the list refers to worlds, a world to contracts, and a contract holds its
// sub-levels, which refer to the scenes.
VANTORA_DEFINITION(WorldList) {
    f.Field("worlds", &WorldList::worlds, AssetKind::Definition);
}

// Both weapon fields refer to an ItemObject, not to a Weapon; the Weapon is one step further,
// through that item's `linkedReference`. The Definition kind does not tell the two apart, so the
// distinction has to be kept in the content itself.
VANTORA_DEFINITION(PlayerSkinObject) {
    f.Field("GUID", &PlayerSkinObject::GUID)
        .Field("unlockWithCurrency", &PlayerSkinObject::unlockWithCurrency)
        .Field("unlockPrice", &PlayerSkinObject::unlockPrice)
        .Field("availableFromStart", &PlayerSkinObject::availableFromStart)
        .Field("unlockWithAd", &PlayerSkinObject::unlockWithAd)
        .Field("displayName", &PlayerSkinObject::displayName)
        .Field("portraitImage", &PlayerSkinObject::portraitImage, AssetKind::Texture)
        .Field("displayImage", &PlayerSkinObject::displayImage, AssetKind::Texture)
        .Field("weaponDisplayImage", &PlayerSkinObject::weaponDisplayImage, AssetKind::Texture)
        .Field("weaponDisplayName", &PlayerSkinObject::weaponDisplayName)
        .Field("model", &PlayerSkinObject::model, AssetKind::Template)
        .Field("skinDescription", &PlayerSkinObject::skinDescription)
        .Field("index", &PlayerSkinObject::index)
        .Field("defaultWeapon", &PlayerSkinObject::defaultWeapon, AssetKind::Definition)
        .Field("signatureRangedWeapon", &PlayerSkinObject::signatureRangedWeapon, AssetKind::Definition);
}

}  // namespace vantora::game
