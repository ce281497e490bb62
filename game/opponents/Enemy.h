#pragma once
// The regular guard: stands, turns or patrols through its MovementAI, watches through its vision,
// hears noises and alarms, shoots the ninja on its attack animation's "Shoot" events, takes damage
// with health pips and a short invincibility, and dies as a ragdoll that drops coins and a key.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationReceivers.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/core/IDamagable.h"
#include "game/opponents/FieldOfView.h"
#include "game/opponents/IGuardBody.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/RagdollBody.h"
#include "game/player/EffectManager.h"

namespace vantora::game {

class DedicatedObjectPooler;
class StatusDisplay;

class Enemy : public Component, public IDamagable, public RagdollBody, public IGuardBody {
  public:
    enum class State : std::int32_t {
        patrolling = 0,
        alarmed = 1,
        investigating = 2,
        attacking = 3,
        dead = 4
    };

    // Raised with a guard's position when it dies (after it has turned into a ragdoll).
    static inline Event<Vector3> OnEnemyDied;

    std::string TypeName() const override { return "Enemy"; }
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // IDamagable.
    int HealthPoints() const override { return healthPoints; }
    void SetHealthPoints(int value) override { healthPoints = value; }
    void Damage(int amount, Vector3 from, float force, bool payload) override;
    // IGuardBody: what the dead-body search reads.
    int BodyHealthPoints() const override { return healthPoints; }

    void SetState(State state);
    State CurrentState() const { return currentState; }
    // Ignored when dead or already investigating.
    void InvestigatePoint(Vector3 point);
    // Set by the attacking weapon before its Damage.
    void InitDisintegration(std::shared_ptr<const ObjectTemplate> vfx, float delay);
    void CancelInvincibility() { invincible = false; }
    bool Invincible() const { return invincible; }
    // Fires one shot along the muzzle (an attack animation event).
    void Shoot();
    void ToggleRagdoll(bool on);
    // Pips currently shown (the first HealthPoints of them), in creation order.
    const std::vector<Handle<GameObject>>& HealthPips() const { return healthPips; }

    // Event handlers (public so that other fight sources can be wired to them).
    void OnOnEnemyDied(Vector3 at);
    void OnNoise(Vector3 point);
    void OnIgnorableNoise(Vector3 point, bool canBeIgnored);
    void OnExplosion(Vector3 point, float radius);
    void OnAlarmStarted(int id, Vector3 position);
    void OnAlarmEnded(int id);
    void OnInvestigationFinished();

    // --- authored ---
    Handle<Animator> animator;             // "Walking", "Attack", "Attack_Index", "Idle_Index"
    Handle<Rigidbody> mainBody;            // kinematic while alive
    Handle<Collider> mainCollider;         // on "Enemy"; off once dead
    Handle<FieldOfView> fieldOfView;       // first one below the guard when not set
    Handle<StatusDisplay> statusDisplay;   // head icon; the first on the guard or below when not set
    Handle<GameObject> keyDisplay;         // marker shown while the guard carries a key
    Handle<GameObject> weaponMuzzle;       // origin and direction of shots; the guard itself when empty
    Handle<ParticleSystem> muzzleFlash;    // played on every shot; may be empty
    Handle<ParticleSystem> bulletShell;    // the ejected shell, played on every shot; may be empty
    Handle<GameObject> healthPointCanvas;  // holder of the pips, shown from the first hit
    Handle<GameObject> healthPointParent;  // pips are created under it (the canvas when empty)
    AssetRef healthPointTemplate;          // one pip
    AssetRef deathVFX;                     // blood effect at death
    AssetRef keyTemplate;                  // key dropped at death
    std::vector<AssetRef> dieSounds;
    AssetRef investigationSound;
    State currentState = State::patrolling;
    float hearRadius = 5;
    float alarmInvestigationRadius = 8;
    int healthPoints = 1;
    int dropCoins = 5;
    bool hasKey = false;
    float invincibilityAfterHit = 0.4f;
    bool invincible = false;
    int bulletDamage = 10;
    float bulletForce = 25;
    float bulletSpeed = 5;
    bool invertMuzzle = false;
    float disintegrateAfter = 3;

    int StartHealthPoints() const { return startHealthPoints; }
    // The pools found on the first frame (null without them).
    DedicatedObjectPooler* CoinPool() const;
    DedicatedObjectPooler* BulletPool() const;

  private:
    Routine InvincibilityRoutine(float seconds);
    Routine DisintegrationRoutine();
    void Die(Vector3 from, float force, bool payload);
    void DropAt(GameObject& drop);
    void SetAttack(bool on);
    Transform* PlayerTransform() const;

    MovementAI* movementAI = nullptr;
    std::vector<std::shared_ptr<AudioClip>> dieClips;
    std::shared_ptr<AudioClip> investigationClip;
    std::shared_ptr<const ObjectTemplate> pipTemplate, deathTemplate, keyObjectTemplate;
    Handle<DedicatedObjectPooler> coinPool, bulletPool;
    std::vector<Handle<GameObject>> healthPips;
    std::vector<EventSubscription> subscriptions;
    std::shared_ptr<const ObjectTemplate> disintegrateEffect;
    RoutineHandle invincibleRoutine;
    int startHealthPoints = 1;
    std::int32_t hashWalking = Animator::StringToHash("Walking");
    std::int32_t hashAttack = Animator::StringToHash("Attack");
};

// On the guard's animated model: forwards its animation events ("Shoot", "Footstep") to the Enemy
// on the same object or above.
class EnemyAnimatorReceiver : public Component, public AnimationEventReceiver {
  public:
    std::string TypeName() const override { return "EnemyAnimatorReceiver"; }
    void Awake() override;
    void OnAnimationEvent(const AnimationEvent& event) override;
    Handle<Enemy> enemy;
};

// Hook on the attack states: each entry advances "Attack_Index" through 1, 2, 3, 0, 1, ...
class AttackCycle : public StateMachineBehaviour {
  public:
    void OnStateEnter(Animator& animator, int layerIndex, int stateIndex) override;
    int attackIndex = 0;
};

// Hook on the idle states: each entry picks "Idle_Index" from 0 to 2 at random.
class RandomIdle : public StateMachineBehaviour {
  public:
    void OnStateEnter(Animator& animator, int layerIndex, int stateIndex) override;
};

}  // namespace vantora::game
