#pragma once
// What a guard and the boss share as bodies that fall as ragdolls: the authored bones, the fall
// and the push, the blood that follows the fallen body, and the one-shot sounds they make through
// their own audio source (shots and their shells, footsteps, the thud of the fallen body).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Routine.h"
#include "game/combat/EffectManager.h"
#include "game/core/IRagdollHitReceiver.h"

namespace vantora {
class Animator;
class World;
}  // namespace vantora

namespace vantora::game {

class FieldOfView;
class MovementAI;

class RagdollBody : public IRagdollHitReceiver {
  public:
    bool IsRagdoll() const { return isRagdoll; }
    void ApplyForceToRagdoll(Vector3 force, ForceMode mode);
    // IRagdollHitReceiver: the body-impact sound, once fallen.
    void OnRagdollHit() override;
    // Plays one random footstep clip (a walk animation event).
    void Footstep();

    // --- authored ---
    Handle<AudioSource> audioSource;              // all the body's sounds
    std::vector<Handle<Rigidbody>> ragdollMains;  // [0] is followed after death
    std::vector<Handle<Rigidbody>> ragdollJoints;
    std::vector<Handle<Collider>> ragdollCollider;  // on "Ignore Player"
    std::vector<AssetRef> shellSounds, footstepSounds;
    AssetRef shootingSound, deadBodyImpactSound;

  protected:
    ~RagdollBody() override = default;

    // Takes the shared sounds from the world's library (reported as `owner`'s fields).
    void LoadBodySounds(World& world, std::string_view owner);
    // Bones loose (on) or kinematic, their colliders on (or off), the standing collider the other way
    // and the standing body kinematic while it stands, when there is one to set.
    void LoosenBones(bool on, Collider* standing, Rigidbody* standingBody);
    // Turns off (or back on) what drives a standing body: its movement AI and agent, the animator
    // and the vision cone (shown and looking while on).
    static void EnableStandingParts(bool on, MovementAI* movement, Animator* animator, FieldOfView* fov);
    // The bone the camera and the blood follow once fallen; null without bones.
    Rigidbody* RagdollRoot() const;
    // Keeps the blood effect (of `world`'s effects) under the fallen body until it ends.
    void FollowBloodEffect(World& world);
    // Plays `clip` once through the body's source; nothing when either is missing.
    void PlayClip(const std::shared_ptr<AudioClip>& clip);
    // One of `clips`, drawn from the game's random source; nothing when there are none.
    void PlayRandomClip(const std::vector<std::shared_ptr<AudioClip>>& clips);
    // The shell falling a moment after a shot; started on the owner's routines.
    Routine ShellSoundLater();

    std::vector<std::shared_ptr<AudioClip>> shellClips, footstepClips;
    std::shared_ptr<AudioClip> shootingClip, bodyImpactClip;
    EffectHandle bloodEffect;  // the blood of the last hit or the death, while it lasts
    bool isRagdoll = false;
};

}  // namespace vantora::game
