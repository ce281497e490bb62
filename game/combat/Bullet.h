#pragma once
// Every shot, the ninja's and the opponents': flies straight at constant speed, decides on contact
// whom it hurts, then ends (switches itself off, back to its pool) or flies on: bouncing off walls,
// jumping to the next opponent, piercing one, or turning back when the ninja deflects it.
// A bullet also ends once it leaves the level's bounds or outlives `maxLifetime`, so a miss into
// open space returns to its pool.
#include <array>
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/combat/ObjectTemplate.h"
#include "game/combat/ShotSettings.h"

namespace vantora::game {

class Bullet : public Component, public IShotReceiver {
  public:
    // Raised by every explosive bullet's explosion: position and radius.
    static inline Event<Vector3, float> OnExplosion;
    // Height above which a bullet stops climbing.
    static constexpr float kMaxHeight = 1.5f;
    // Margin around the level's walls and floor beyond which a bullet ends.
    static constexpr float kBoundsMargin = 5.0f;

    std::string TypeName() const override { return "Bullet"; }
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Configures and arms the bullet; every flight and hit setting is overwritten, and the
    // dissolving settings are cleared (call SetDisintegrate after it), so a pooled bullet keeps
    // nothing of an earlier shot.
    void Set(Vector3 direction, float speed, int damage, bool isEnemy, float force, bool isExplosive,
             float explosionRadius, bool ricochetFromWall, bool ricochetFromEnemies, float ricochetRadius,
             bool doPierce, int ricochetAmount);
    void SetDisintegrate(bool disintegrate, std::shared_ptr<const ObjectTemplate> vfx, float delay);
    // IShotReceiver: Set, then SetDisintegrate, from a shooter's settings.
    void SetShot(const ShotSettings& shot) override;
    // Shows the explosion effect and raises OnExplosion; no bounces are left afterwards.
    void Explode();

    // Contact rules, also reachable without a physics step.
    // A solid contact with `other`; `normal` points from it toward the bullet.
    void SolidContact(const GameObject& other, Vector3 normal);
    // A trigger contact began with `other`.
    void TriggerContact(GameObject& other);
    // Disarms the bullet and switches it off.
    void End();

    // The area outside which bullets end; found from the level's static walls and floor when not
    // set. Cleared with ClearLevelBounds (between levels and tests).
    static void SetLevelBounds(Vector3 min, Vector3 max);
    static void ClearLevelBounds();

    Handle<Rigidbody> rigidbody;                            // moved by position every physics step
    std::shared_ptr<const ObjectTemplate> explosionEffect;  // where an explosive bullet explodes
    AssetRef explosionEffectAddress;                        // authored: loaded into explosionEffect
    Vector3 direction{0.0f};                                // flight direction
    float speed = 0;                                        // metres per second
    bool isEnemy = true;  // hurts the ninja, passes through opponents; else the reverse
    int damage = 0;
    float force = 0;  // push handed to the damaged party
    bool isExplosive = false;
    float explosionRadius = 0;
    bool ricochetFromWalls = false;
    bool ricochetFromEnemies = false;  // jumps to the nearest other opponent after a hit
    float ricochetRadius = 0;          // search radius of the jump
    int ricochetAmount = 0;            // bounces, jumps or pierces left
    bool doPierce = false;             // flies through the first opponent it hits
    bool disintegrate = false;         // the hit opponent dissolves
    std::shared_ptr<const ObjectTemplate> disintegrateVFX;
    float disintegrateDelay = 0;
    bool isSet = false;         // armed; contacts are ignored otherwise
    float maxLifetime = 10.0f;  // seconds a bullet may fly

    // Seconds flown since the last Set.
    float Age() const { return age; }

  private:
    bool InBounds(Vector3 p) const;
    void TurnToDirection();
    // Jumps on to the nearest other opponent; false when the bullet has to end.
    bool JumpFrom(const GameObject& hit);

    float age = 0;
    std::array<Collider*, 32> overlapBuffer{};

    static void RefreshBounds(World& world);
};

}  // namespace vantora::game
