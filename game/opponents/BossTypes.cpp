// Names and fields of the boss's components, for templates and levels.
#include "engine/assets/AssetKind.h"
#include "engine/assets/Registry.h"
#include "game/opponents/Boss.h"
#include "game/opponents/BossAnimatorReceiver.h"

namespace vantora::game {

// Ties each state to the text used for it in data, so renaming an enumerator in code need not
// change the text.
VANTORA_ENUM(Boss::State, {"guarding", Boss::State::guarding}, {"attacking", Boss::State::attacking},
             {"running", Boss::State::running}, {"dead", Boss::State::dead})

VANTORA_COMPONENT(Boss) {
    // The quoted keys are what data refers to and may differ from the member: "rigidbody" fills
    // mainBody and "collider" fills mainCollider. The public currentBehaviour is left out because
    // it is run-time state.
    f.Field("animator", &Boss::animator);
    f.Field("rigidbody", &Boss::mainBody);
    f.Field("collider", &Boss::mainCollider);
    f.Field("muzzleFlash", &Boss::muzzleFlash);
    f.Field("bulletShell", &Boss::bulletShell);
    // The asset kind is given for references to templates and sounds; handles and plain values
    // such as pipSpacing go without one.
    f.Field("deathVFX", &Boss::deathVFX, AssetKind::Template);
    f.Field("audioSource", &Boss::audioSource);
    f.Field("healthPointTemplate", &Boss::healthPointTemplate, AssetKind::Template);
    f.Field("healthPointParent", &Boss::healthPointParent);
    f.Field("pipSpacing", &Boss::pipSpacing);
    f.Field("healthPointCanvas", &Boss::healthPointCanvas);
    f.Field("akimbo", &Boss::akimbo);
    f.Field("currentState", &Boss::currentState);
    f.Field("healthPoints", &Boss::healthPoints);
    f.Field("displayName", &Boss::displayName);
    f.Field("fieldOfView", &Boss::fieldOfView);
    f.Field("bulletTemplate", &Boss::bulletTemplate, AssetKind::Template);
    f.Field("weaponMuzzle", &Boss::weaponMuzzle);
    f.Field("bulletBurst", &Boss::bulletBurst);
    f.Field("bulletSpread", &Boss::bulletSpread);
    f.Field("bulletDamage", &Boss::bulletDamage);
    f.Field("bulletForce", &Boss::bulletForce);
    f.Field("bulletSpeed", &Boss::bulletSpeed);
    f.Field("invertMuzzle", &Boss::invertMuzzle);
    // The ragdoll fields, like audioSource and the shell, footstep, shooting and impact sounds,
    // are not declared in Boss itself but inherited, so a change in the base class reaches this
    // list.
    f.Field("ragdollMains", &Boss::ragdollMains);
    f.Field("ragdollJoints", &Boss::ragdollJoints);
    f.Field("ragdollCollider", &Boss::ragdollCollider);
    f.Field("damageSounds", &Boss::damageSounds, AssetKind::Sound);
    f.Field("shellSounds", &Boss::shellSounds, AssetKind::Sound);
    f.Field("footstepSounds", &Boss::footstepSounds, AssetKind::Sound);
    f.Field("shootingSound", &Boss::shootingSound, AssetKind::Sound);
    f.Field("deadBodyImpactSound", &Boss::deadBodyImpactSound, AssetKind::Sound);
}

VANTORA_COMPONENT(BossAnimatorReceiver) {
    // Optional in data, since Awake looks for a Boss at or above the model when the handle is
    // empty.
    f.Field("enemy", &BossAnimatorReceiver::enemy);
}

}  // namespace vantora::game
