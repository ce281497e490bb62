// Names and fields of the bullets', pick-ups' and breakables' components, for templates and levels.
#include "engine/assets/Registry.h"
#include "engine/ui/UiRegistration.h"
#include "game/player/Attachable.h"
#include "game/player/Bullet.h"
#include "game/player/Coin.h"
#include "game/player/Destructible.h"
#include "game/player/ExplosiveBarrel.h"
#include "game/player/Key.h"
#include "game/player/KeyDisplay.h"
#include "game/player/RagdollReceiver.h"

namespace vantora::game {

namespace {
// The ninja's template carries a floating health bar made of interface widgets: their types must be
// known wherever the ninja is loaded, with or without an interface system running.
[[maybe_unused]] const bool uiTypesRegistered = (RegisterUiComponents(), true);
}  // namespace

// The quoted names are the ones data uses, and they may differ from the member: "explosionEffect"
// fills explosionEffectAddress. Direction, speed and damage are absent because launchShot passes
// them to Bullet::Set for each shot.
VANTORA_COMPONENT(Bullet) {
    f.Field("rigidbody", &Bullet::rigidbody);
    f.Field("explosionEffect", &Bullet::explosionEffectAddress, AssetKind::Template);
    f.Field("maxLifetime", &Bullet::maxLifetime);
}

namespace {
// A template because Fields<Coin> and Fields<Key> are separate types; T is deduced from the
// argument.
template <typename T>
void CollectibleFields(Fields<T>& f) {
    f.Field("collectionDistance", &T::collectionDistance);
    // Only the address is filled in here; Collectible::Awake turns it into a clip.
    f.Field("collectSound", &T::collectSoundAddress, AssetKind::Sound);
}
}  // namespace

VANTORA_COMPONENT(Coin) {
    CollectibleFields(f);
    f.Field("value", &Coin::value);
}

// A key has no fields beyond the shared ones.
VANTORA_COMPONENT(Key) {
    CollectibleFields(f);
}

VANTORA_COMPONENT(KeyDisplay) {
    f.Field("myAnimation", &KeyDisplay::myAnimation);
    // An AssetKind accompanies the fields that hold an asset address; plain values and object
    // references go without.
    f.Field("unlockSound", &KeyDisplay::unlockSoundAddress, AssetKind::Sound);
    f.Field("unlockSeconds", &KeyDisplay::unlockSeconds);
}

// The four break switches are separate fields, so data can set them in any combination.
VANTORA_COMPONENT(Destructible) {
    f.Field("solidObject", &Destructible::solidObject);
    f.Field("fracturedObject", &Destructible::fracturedObject);
    f.Field("fracturedBodies", &Destructible::fracturedBodies);
    f.Field("fracturedColliders", &Destructible::fracturedColliders);
    f.Field("audioSource", &Destructible::audioSource);
    f.Field("breakSound", &Destructible::breakSoundAddress, AssetKind::Sound);
    f.Field("collisionBreak", &Destructible::collisionBreak);
    f.Field("projectileBreak", &Destructible::projectileBreak);
    f.Field("explosionBreak", &Destructible::explosionBreak);
    f.Field("corpseBreak", &Destructible::corpseBreak);
    f.Field("aliveAfterDestruction", &Destructible::aliveAfterDestruction);
    f.Field("minForce", &Destructible::minForce);
    f.Field("maxForce", &Destructible::maxForce);
}

VANTORA_COMPONENT(Attachable) {
    // The string must keep this spelling, since data refers to the field by it.
    f.Field("attachtedTo", &Attachable::attachtedTo);
}

VANTORA_COMPONENT(ExplosiveBarrel) {
    f.Field("destructible", &ExplosiveBarrel::destructible);
    f.Field("mainRigidbody", &ExplosiveBarrel::mainRigidbody);
    f.Field("explosionEffect", &ExplosiveBarrel::explosionEffectAddress, AssetKind::Template);
    // Authored on the barrel itself, whereas a bullet's radius arrives with its shot settings.
    f.Field("explosionRadius", &ExplosiveBarrel::explosionRadius);
    f.Field("chainDelay", &ExplosiveBarrel::chainDelay);
}

// The empty body registers the type's name alone, so data can name the component but set nothing
// on it.
VANTORA_COMPONENT(RagdollReceiver) {}

}  // namespace vantora::game
