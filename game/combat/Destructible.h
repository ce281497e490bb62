#pragma once
// A breakable object (crate, table, glass): swaps its intact model for loose pieces that fly
// apart, announces the break so opponents can hear it, and clears the pieces after a while.
// Colliders on its own object (the intact shape) switch off with the intact model. Breaks once: on a barrel's
// or an explosive bullet's blast, a bullet's touch, or a body bumping into it.
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace vantora::game {

class Destructible : public Component {
  public:
    // Raised on every break: the object's position and whether an opponent's bump caused it
    // (opponents may leave such breaks unnoticed).
    static inline Event<Vector3, bool> OnDestructibleDestroyed;

    std::string TypeName() const override { return "Destructible"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Breaks with a push drawn between minForce and maxForce.
    void Break(bool canBeIgonored);
    // Breaks with the given push; ignored once broken.
    void Break(float force, bool canBeIgonored);
    // Blast listener: breaks when `at` is strictly within `radius`.
    void OnBarrelExplode(Vector3 at, float radius);

    Handle<GameObject> solidObject;                    // the intact model
    Handle<GameObject> fracturedObject;                // the pieces, off until the break
    std::vector<Handle<Rigidbody>> fracturedBodies;    // pushed apart; found below the pieces when empty
    std::vector<Handle<Collider>> fracturedColliders;  // switched off in the clean-up; found likewise
    Handle<AudioSource> audioSource;                   // the breaking sound
    std::shared_ptr<AudioClip> breakSound;  // played through the level when there is no audioSource
    AssetRef breakSoundAddress;             // authored: loaded into breakSound
    bool collisionBreak = true;             // the ninja, an opponent or (with corpseBreak) a body bumping in
    bool projectileBreak = true;            // a bullet touching it
    bool explosionBreak = true;             // a blast reaching it
    bool corpseBreak = false;               // bodies on "Ignore Player" break it too
    float aliveAfterDestruction = 2;        // seconds the pieces stay; 0 or less keeps them
    float minForce = 1, maxForce = 5;
    bool broke = false;

    // Raised on this object's break with the can-be-ignored flag.
    Event<bool> OnBreak;

  private:
    Routine CleanUp();
    EventToken barrelToken = 0, bulletToken = 0;
};

}  // namespace vantora::game
