// Names and fields of the guard's components, for templates and levels.
#include "engine/assets/AssetKind.h"
#include "engine/assets/Registry.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/StatusDisplay.h"

namespace vantora::game {

// Pairs each state with the word that data uses for it. The words are separate from the
// enumerators, so an enumerator can be renamed here without touching level data, while changing a
// word breaks data that spells it.
VANTORA_ENUM(Enemy::State, {"patrolling", Enemy::State::patrolling}, {"alarmed", Enemy::State::alarmed},
             {"investigating", Enemy::State::investigating}, {"attacking", Enemy::State::attacking},
             {"dead", Enemy::State::dead})

VANTORA_COMPONENT(Enemy) {
    f.Field("animator", &Enemy::animator);
    // The authored name need not match the member: "rigidbody" fills mainBody and "collider" fills
    // mainCollider. Keep the string when renaming a member.
    f.Field("rigidbody", &Enemy::mainBody);
    f.Field("collider", &Enemy::mainCollider);
    f.Field("fieldOfView", &Enemy::fieldOfView);
    f.Field("statusDisplay", &Enemy::statusDisplay);
    f.Field("keyDisplay", &Enemy::keyDisplay);
    f.Field("weaponMuzzle", &Enemy::weaponMuzzle);
    f.Field("muzzleFlash", &Enemy::muzzleFlash);
    f.Field("bulletShell", &Enemy::bulletShell);
    f.Field("healthPointCanvas", &Enemy::healthPointCanvas);
    f.Field("healthPointParent", &Enemy::healthPointParent);
    // AssetRef fields also state their asset kind, since the member's type alone does not tell a
    // template from a sound.
    f.Field("healthPointTemplate", &Enemy::healthPointTemplate, AssetKind::Template);
    f.Field("deathVFX", &Enemy::deathVFX, AssetKind::Template);
    f.Field("keyTemplate", &Enemy::keyTemplate, AssetKind::Template);
    // Enemy does not declare this member itself but inherits it, as it does the shell, footstep,
    // shooting and impact sounds and the ragdoll fields below. They are listed here so that they
    // are authored on the guard.
    f.Field("audioSource", &Enemy::audioSource);
    f.Field("dieSounds", &Enemy::dieSounds, AssetKind::Sound);
    f.Field("shellSounds", &Enemy::shellSounds, AssetKind::Sound);
    f.Field("footstepSounds", &Enemy::footstepSounds, AssetKind::Sound);
    f.Field("investigationSound", &Enemy::investigationSound, AssetKind::Sound);
    f.Field("shootingSound", &Enemy::shootingSound, AssetKind::Sound);
    f.Field("deadBodyImpactSound", &Enemy::deadBodyImpactSound, AssetKind::Sound);
    f.Field("ragdollMains", &Enemy::ragdollMains);
    f.Field("ragdollJoints", &Enemy::ragdollJoints);
    f.Field("ragdollCollider", &Enemy::ragdollCollider);
    // Registered so that a guard can be given a starting state other than patrolling. The
    // invincible flag has no entry, because it only changes during play.
    f.Field("currentState", &Enemy::currentState);
    f.Field("hearRadius", &Enemy::hearRadius);
    f.Field("alarmInvestigationRadius", &Enemy::alarmInvestigationRadius);
    f.Field("healthPoints", &Enemy::healthPoints);
    f.Field("dropCoins", &Enemy::dropCoins);
    f.Field("hasKey", &Enemy::hasKey);
    f.Field("invincibilityAfterHit", &Enemy::invincibilityAfterHit);
    f.Field("bulletDamage", &Enemy::bulletDamage);
    f.Field("bulletForce", &Enemy::bulletForce);
    f.Field("bulletSpeed", &Enemy::bulletSpeed);
    f.Field("invertMuzzle", &Enemy::invertMuzzle);
    f.Field("disintegrateAfter", &Enemy::disintegrateAfter);
}

VANTORA_COMPONENT(EnemyAnimatorReceiver) {
    f.Field("enemy", &EnemyAnimatorReceiver::enemy);
}

namespace {
// The animator's state hooks, by the names controller definitions use.
[[maybe_unused]] const bool registeredHooks = [] {
    // Runs while the program's static objects are initialised; the bool exists only to trigger it.
    // The factory makes a new hook on each call, so each AttackCycle counts its own attackIndex
    // from 0.
    StateMachineBehaviour::Register("AttackCycle", [] { return std::make_shared<AttackCycle>(); });
    StateMachineBehaviour::Register("RandomIdle", [] { return std::make_shared<RandomIdle>(); });
    return true;
}();
}  // namespace

}  // namespace vantora::game
