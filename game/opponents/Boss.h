#pragma once
// The single opponent of a boss level: a camera intro with its name, a watch at one station per
// health point, a run to the next station after every hit that does not kill it (unhurtable and
// blind on the way), single shots or fans on its attack animation's "Shoot" events, and a death
// in slow motion after which the level is won. It hears no noise and ignores alarms,
// explosions and bodies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
#include "game/opponents/MovementAI.h"
#include "game/opponents/RagdollBody.h"
#include "game/player/EffectManager.h"

namespace vantora::game {

class MultiMovementAI;
class ObjectTemplate;
class LevelController;

class Boss : public Component, public IDamagable, public RagdollBody {
  public:
    enum class State : std::int32_t { guarding = 0, attacking = 1, running = 2, dead = 3 };

    // Raised with the boss's position when it dies (apart from the guards' event).
    static inline Event<Vector3> OnEnemyDied;

    std::string TypeName() const override { return "Boss"; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // IDamagable.
    int HealthPoints() const override { return healthPoints; }
    void SetHealthPoints(int value) override { healthPoints = value; }
    // Ignored while running or with no health left; `payload` is not used.
    void Damage(int amount, Vector3 from, float force, bool payload) override;

    // Fires one shot or one fan from the muzzle (an attack animation event).
    void Shoot();
    // guarding shows the vision, running hides it and stops attacking; then stores the state.
    void SetState(State state);
    State CurrentState() const { return currentState; }
    // On: dead at once, bodies loose; the main body's kinematic flag is left alone.
    void ToggleRagdoll(bool on);
    // Handler of the level's start: runs the camera intro.
    void OnLevelStarted();
    // The shot directions the next Shoot fires, in firing order (empty when it fires nothing).
    // Written into `out`, which keeps its capacity.
    void ShotDirections(std::vector<Vector3>& out) const;
    // Pips created on the first frame, in order; pip i shows while i < HealthPoints().
    const std::vector<Handle<GameObject>>& HealthPips() const { return healthPips; }
    // The intro or the delayed win is still running.
    bool IntroRunning() const { return introRoutine.IsRunning(); }
    bool WinPending() const { return winRoutine.IsRunning(); }

    // --- authored ---
    Handle<Animator> animator;      // "Walking", "Attack", "Akimbo"; built on the model when empty
    Handle<Rigidbody> mainBody;     // kinematic while alive
    Handle<Collider> mainCollider;  // on "Enemy"; off once dead
    Handle<ParticleSystem> muzzleFlash, bulletShell;  // played on every shot
    AssetRef deathVFX;                                // blood effect spawned on every hit
    Handle<GameObject> healthPointCanvas;             // holder of the pips, hidden at death
    Handle<GameObject> healthPointParent;             // pips are created under it (the canvas when empty)
    AssetRef healthPointTemplate;                     // one pip
    float pipSpacing = 0.45f;                         // distance between neighbouring pips in the row
    bool akimbo = false;                              // holds two weapons
    State currentState = State::guarding;
    int healthPoints = 3;
    std::string displayName = "- NAME -";  // intro text; the contract's target name replaces it
    Handle<FieldOfView> fieldOfView;       // first one below the boss when not set
    AssetRef bulletTemplate;               // the shot, created anew for every shot
    Handle<GameObject> weaponMuzzle;       // origin and direction of shots; the boss itself when empty
    int bulletBurst = 1;                   // shots per fan
    int bulletSpread = 0;                  // degrees of the fan; 1 or less fires a single shot
    int bulletDamage = 10;
    float bulletForce = 25;
    float bulletSpeed = 5;
    bool invertMuzzle = false;                    // shoot along the muzzle's backward direction
    std::vector<AssetRef> damageSounds;

    // --- run-time state ---
    int currentBehaviour = 0;  // index of the station in use

  private:
    // Subscribes OnLevelStarted to the live level controller, once.
    void ListenToLevelStart();
    Routine Intro();
    Routine DelayedWin();
    void Die(Vector3 from, float force);
    void RunToNextStation();
    void SetAttack(bool on);
    void FireShot(Transform& muzzle, Vector3 direction);
    // Destroys earlier shots that have finished their flight.
    void SweepFinishedShots();

    MovementAI* movementAI = nullptr;
    MultiMovementAI* multiMovement = nullptr;
    Handle<LevelController> levelController;  // whose start event this boss listens to
    EventToken levelStartedToken = 0;
    std::vector<std::shared_ptr<AudioClip>> damageClips;
    std::shared_ptr<const ObjectTemplate> pipTemplate, deathTemplate, shotTemplate;
    std::vector<Handle<GameObject>> healthPips;
    std::vector<Vector3> shotDirections;    // scratch of Shoot, kept for its capacity
    std::vector<Handle<GameObject>> shots;  // shots in flight or finished, swept on the next shot
    RoutineHandle introRoutine, winRoutine;
    bool holdsInput = false;  // the player's input is blocked by the intro or the death
    std::int32_t hashWalking = Animator::StringToHash("Walking");
    std::int32_t hashAttack = Animator::StringToHash("Attack");
    std::int32_t hashAkimbo = Animator::StringToHash("Akimbo");
};

}  // namespace vantora::game
