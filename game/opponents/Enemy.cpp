/*
 * Runs a guard as a state machine: Update starts an attack when the vision sees the player and,
 * once sight is lost, sends the guard to investigate the player's position and starts an alarm.
 * Noises, deaths, alarms and explosions arrive through subscriptions held while the object is
 * enabled, and lead to InvestigatePoint, SetState or Damage. Awake resolves references and loads
 * assets, from which Start builds the animator, pips and pool handles. A fatal hit passes from
 * Damage to Die, which loosens the body, tells the other guards and drops coins and key.
 */
#include "game/opponents/Enemy.h"

#include <algorithm>

#include "engine/animation/HumanoidAnimation.h"
#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Model.h"
#include "engine/scene/Time.h"
#include "game/combat/Bullet.h"
#include "game/combat/CameraController.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/ICollectibleDrop.h"
#include "game/combat/INinja.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ShotSettings.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHud.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/StatusDisplay.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {

namespace {
// An unset reference gives null rather than a load attempt, so users of the templates test the
// pointer first.
std::shared_ptr<const ObjectTemplate> LoadTemplate(const AssetRef& ref, const std::string& user) {
    if (ref.Empty()) return nullptr;
    return ObjectTemplate::FromAddress(ref.address, user);
}

// Strict three-axis range test on squared distances.
bool Within(Vector3 a, Vector3 b, float radius) {
    // Height counts too, and the edge is outside: an offset of (3, 0, 4) gives 25, which is not
    // within a radius of 5.
    const Vector3 d = a - b;
    return glm::dot(d, d) < radius * radius;
}
}  // namespace

// Authored handles win; the lookups only fill the empty ones. The animator may still be empty
// afterwards, because Start can build one on the model.
void Enemy::Awake() {
    GameObject& me = GetGameObject();
    const std::string& name = me.Name();
    movementAI = me.GetComponent<MovementAI>();
    if (!fieldOfView.Get()) fieldOfView.Reset(me.GetComponentInChildren<FieldOfView>(true));
    if (!mainCollider.Get()) mainCollider.Reset(me.GetComponent<Collider>());
    if (!mainBody.Get()) mainBody.Reset(me.GetComponent<Rigidbody>());
    if (!animator.Get()) animator.Reset(me.GetComponentInChildren<Animator>(true));
    if (!audioSource.Get()) audioSource.Reset(me.GetComponent<AudioSource>());
    // Adds a source when the object has none, so the guard has something to play its sounds
    // through.
    if (!audioSource.Get()) audioSource.Reset(&me.AddComponent<AudioSource>());
    if (movementAI) {
        // These live as long as the guard: the MovementAI and vision are its own.
        movementAI->OnMovementStarted.Subscribe([this] {
            // The handle is read when the event fires, not when subscribing, so an animator that
            // Start creates later is driven as well.
            if (Animator* a = animator.Get()) a->SetBool(hashWalking, true);
        });
        movementAI->OnMovementStopped.Subscribe([this] {
            if (Animator* a = animator.Get()) a->SetBool(hashWalking, false);
        });
        movementAI->OnInvestigationFinished.Subscribe([this] { OnInvestigationFinished(); });
    } else {
        Log::Warning("Enemy '" + name + "' has no MovementAI; it cannot move or investigate");
    }
    if (FieldOfView* fov = fieldOfView.Get()) {
        // Investigating comes before the alarm: if the alarm's start event reaches this same
        // guard, OnAlarmStarted finds it already investigating and leaves its target alone.
        fov->OnDeadBodyDetected.Subscribe([this](Vector3 p) {
            InvestigatePoint(p);
            if (AlarmController* alarm = GameContext::Of(GetWorld()).alarm) alarm->StartAlarm(p);
        });
    }
    // Remembers the full health, which later separates guards that can survive a hit (2 or more)
    // from those without pips or an invincibility window.
    startHealthPoints = healthPoints;
    if (GameObject* k = keyDisplay.Get()) k->SetActive(hasKey);
    if (!statusDisplay.Get()) statusDisplay.Reset(me.GetComponentInChildren<StatusDisplay>(true));

    const std::string owner = "Enemy '" + name + "'";
    LoadBodySounds(GetWorld(), owner);
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    dieClips = sounds.Clips(dieSounds, owner, "dieSounds");
    investigationClip = sounds.Clip(investigationSound, owner, "investigationSound");
    pipTemplate = LoadTemplate(healthPointTemplate, "Enemy '" + name + "' healthPointTemplate");
    deathTemplate = LoadTemplate(deathVFX, "Enemy '" + name + "' deathVFX");
    keyObjectTemplate = LoadTemplate(keyTemplate, "Enemy '" + name + "' keyTemplate");
}

// Empties the list before filling it, so enabling twice does not leave two sets of handlers and
// double the damage of one explosion. Splash attacks, bullets and barrels all share OnExplosion.
void Enemy::OnEnable() {
    subscriptions.clear();
    subscriptions.emplace_back(OnEnemyDied, [this](Vector3 p) { OnOnEnemyDied(p); });
    subscriptions.emplace_back(AlarmController::OnAlarmStarted,
                               [this](int id, Vector3 p) { OnAlarmStarted(id, p); });
    subscriptions.emplace_back(AlarmController::OnAlarmEnded, [this](int id) { OnAlarmEnded(id); });
    subscriptions.emplace_back(CombatEvents::OnSplashAttack,
                               [this](Vector3 p, float r) { OnExplosion(p, r); });
    subscriptions.emplace_back(CombatEvents::OnWeaponNoise, [this](Vector3 p) { OnNoise(p); });
    subscriptions.emplace_back(Bullet::OnExplosion, [this](Vector3 p, float r) { OnExplosion(p, r); });
    subscriptions.emplace_back(ExplosiveBarrel::OnExplosion,
                               [this](Vector3 p, float r) { OnExplosion(p, r); });
    subscriptions.emplace_back(Destructible::OnDestructibleDestroyed,
                               [this](Vector3 p, bool ignorable) { OnIgnorableNoise(p, ignorable); });
}

void Enemy::OnDisable() {
    subscriptions.clear();
}

void Enemy::Start() {
    // A guard whose look is a built model gets the guards' animation set, its hooks and the
    // receiver of its "Shoot" and "Footstep" events.
    if (!animator.Get())
        if (Model* model = GetGameObject().GetComponentInChildren<Model>()) {
            // The animator and its two hooks go on the model's own object, and the handle is set
            // so that the receiver check below finds it.
            GameObject& look = model->GetGameObject();
            Animator& a = look.AddComponent<Animator>(HumanoidAnimation::Guard());
            a.AddBehaviour("Attack", std::make_shared<AttackCycle>());
            a.AddBehaviour("Idle", std::make_shared<RandomIdle>());
            animator.Reset(&a);
        }
    if (Animator* a = animator.Get(); a && !a->GetGameObject().GetComponent<EnemyAnimatorReceiver>())
        a->GetGameObject().AddComponent<EnemyAnimatorReceiver>().enemy.Reset(this);
    // Comes after the animator is in place, because SetState writes to it. Passing the authored
    // state through SetState also runs its side effects: a guard authored as alarmed starts
    // wandering at once.
    ToggleRagdoll(false);
    SetState(currentState);
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) hud->AddEnemyCounter();

    // A guard with one health point gets no pips, as its first point of damage kills it. The
    // parent is healthPointParent, else the canvas, else the guard itself.
    if (healthPoints > 1 && pipTemplate) {
        Transform* parent = healthPointParent.Get() ? &healthPointParent->GetTransform() : nullptr;
        if (!parent && healthPointCanvas.Get()) parent = &healthPointCanvas->GetTransform();
        if (!parent) parent = &GetTransform();
        for (int i = 0; i < healthPoints; ++i)
            if (GameObject* pip = pipTemplate->Instantiate(GetGameObject().GetWorld(), parent))
                healthPips.emplace_back(pip);
    }
    // Hidden until the first hit that the guard survives; Damage shows it.
    if (GameObject* canvas = healthPointCanvas.Get()) canvas->SetActive(false);

    // The pools are looked up by name once and kept as handles. Without them the guard still
    // works, but it drops no coins or fires no bullets.
    const auto& pools = DedicatedObjectPooler::Pools();
    if (auto it = pools.find("CoinPool"); it != pools.end()) coinPool = it->second;
    if (auto it = pools.find("BulletPool"); it != pools.end()) bulletPool = it->second;
    if (!coinPool.Get() || !bulletPool.Get())
        Log::Warning("Enemy '" + GetGameObject().Name() + "': the level has no CoinPool or BulletPool");
    // Each guard adds its own request, two coins and one bullet, so the preparation grows with the
    // number of guards in the level.
    if (DedicatedObjectPooler* p = coinPool.Get()) p->PrePoolObject(2, false);
    if (DedicatedObjectPooler* p = bulletPool.Get()) p->PrePoolObject(1, false);
}

DedicatedObjectPooler* Enemy::CoinPool() const {
    return coinPool.Get();
}
DedicatedObjectPooler* Enemy::BulletPool() const {
    return bulletPool.Get();
}

// Null when the level has no ninja, so callers have to test the result.
Transform* Enemy::PlayerTransform() const {
    INinja* ninja = GameContext::Of(GetWorld()).Ninja();
    return ninja ? &ninja->NinjaObject().GetTransform() : nullptr;
}

void Enemy::SetAttack(bool on) {
    if (Animator* a = animator.Get()) a->SetBool(hashAttack, on);
}

// Only a change of sight acts here: seeing the player matters outside attacking, and losing the
// player matters only while attacking. A fallen guard just keeps its blood effect following the
// body.
void Enemy::Update() {
    if (isRagdoll) {
        FollowBloodEffect(GetWorld());
        return;
    }
    FieldOfView* fov = fieldOfView.Get();
    const bool sees = fov && fov->seesPlayer;
    if (sees && (currentState == State::patrolling || currentState == State::alarmed ||
                 currentState == State::investigating)) {
        if (movementAI) {
            // Wandering and investigating are stopped first, so that neither competes with
            // following the player for control of the movement.
            movementAI->StopMovingRandomlyAround();
            movementAI->StopInvestigating();
        }
        SetState(State::attacking);
        if (Transform* t = PlayerTransform(); t && movementAI) movementAI->FollowTransform(*t);
        // SetState does not turn the attack animation on, so it is done here. The animation's
        // "Shoot" events then fire the bullets.
        SetAttack(true);
    } else if (!sees && currentState == State::attacking) {
        SetAttack(false);
        if (movementAI) movementAI->StopFollowing();
        IVisionTarget* ninja = GameContext::Of(GetWorld()).visionTarget;
        // With no player registered, the guard's own position serves as the last known spot.
        const Vector3 last = ninja ? ninja->TargetPosition() : GetTransform().Position();
        // Has to run before the alarm starts: once the state is investigating, OnAlarmStarted
        // returns early for this guard and the alarm cannot replace its state.
        InvestigatePoint(last);
        if (AlarmController* alarm = GameContext::Of(GetWorld()).alarm) alarm->StartAlarm(last);
    }
}

// Runs the side effects of entering a state, then stores it and updates the status display.
// Setting the same state again is not filtered out, so a second alarmed restarts the wandering and
// a second investigating would replay the sound.
void Enemy::SetState(State state) {
    switch (state) {
        case State::patrolling:
        case State::dead:
            SetAttack(false);
            break;
        case State::alarmed:
            SetAttack(false);
            if (movementAI) movementAI->MoveRandomlyAround(alarmInvestigationRadius);
            break;
        case State::investigating:
            SetAttack(false);
            PlayClip(investigationClip);
            break;
        // Only stored and displayed; Update starts the following and the attack animation itself.
        case State::attacking:
            break;
    }
    currentState = state;
    if (StatusDisplay* display = statusDisplay.Get()) display->SetState(state);
}

// The first point wins: while the guard is investigating, further points are dropped until the
// state changes. A guard in the middle of an attack stops following first, so the two movements do
// not overlap.
void Enemy::InvestigatePoint(Vector3 point) {
    if (isRagdoll || currentState == State::investigating) return;
    if (currentState == State::attacking && movementAI) movementAI->StopFollowing();
    SetState(State::investigating);
    if (movementAI) movementAI->InvestigatePoint(point);
}

void Enemy::OnOnEnemyDied(Vector3 at) {
    if (isRagdoll) return;
    if (Within(at, GetTransform().Position(), hearRadius)) InvestigatePoint(at);
}

// Uses the same range test as the death of another guard, with hearRadius around this guard's
// present position.
void Enemy::OnNoise(Vector3 point) {
    if (isRagdoll || currentState == State::investigating) return;
    if (Within(point, GetTransform().Position(), hearRadius)) InvestigatePoint(point);
}

// The flag comes from whatever was destroyed: true means that the guard does not react at any
// distance.
void Enemy::OnIgnorableNoise(Vector3 point, bool canBeIgnored) {
    if (canBeIgnored || isRagdoll || currentState == State::investigating) return;
    if (Within(point, GetTransform().Position(), hearRadius)) InvestigatePoint(point);
}

// Costs one health point whatever the blast's size or distance; the radius only decides who is
// hit. Damage still applies its own checks, so a second blast during the invincibility window
// costs nothing.
void Enemy::OnExplosion(Vector3 point, float radius) {
    if (isRagdoll) return;
    if (Within(point, GetTransform().Position(), radius)) Damage(1, point, 50, false);
}

// Guards near the alarm go to its position, while those farther away become alarmed and wander.
// With a radius of 10, a guard at distance 8 investigates and one at 12 wanders.
void Enemy::OnAlarmStarted(int, Vector3 position) {
    if (isRagdoll || currentState == State::investigating) return;
    if (Within(position, GetTransform().Position(), alarmInvestigationRadius))
        InvestigatePoint(position);
    else
        SetState(State::alarmed);
}

// Several alarms can overlap, so the end of one changes nothing while others still count. Only
// after the last does the guard drop its search and return to its normal movement.
void Enemy::OnAlarmEnded(int) {
    if (isRagdoll) return;
    if (AlarmController* alarm = GameContext::Of(GetWorld()).alarm; alarm && alarm->AmountOfAlarmEvents() > 0)
        return;
    SetState(State::patrolling);
    if (movementAI) {
        movementAI->StopInvestigating();
        movementAI->StopMovingRandomlyAround();
        movementAI->TryResettingToNormal();
    }
}

void Enemy::OnInvestigationFinished() {
    if (isRagdoll) return;  // a routine of a fallen guard may still report
    // A running alarm keeps the guard on alert and SetState starts the wandering; otherwise it
    // goes back to its normal movement and patrols.
    AlarmController* alarm = GameContext::Of(GetWorld()).alarm;
    if (alarm && alarm->AmountOfAlarmEvents() > 0) {
        SetState(State::alarmed);
    } else {
        if (movementAI) movementAI->TryResettingToNormal();
        SetState(State::patrolling);
    }
}

// Only stores the values. It has to be called before the killing hit with a payload, because
// DisintegrationRoutine reads both.
void Enemy::InitDisintegration(std::shared_ptr<const ObjectTemplate> vfx, float delay) {
    disintegrateEffect = std::move(vfx);
    disintegrateAfter = delay;
}

// Takes health only from a living guard outside its invincibility window. With 3 points, a hit of
// 1 leaves 2: the window starts, the canvas appears, pips 0 and 1 stay lit and pip 2 goes dark. A
// hit of 3 or more goes straight to Die.
void Enemy::Damage(int amount, Vector3 from, float force, bool payload) {
    if (healthPoints <= 0 || invincible) return;
    healthPoints -= amount;
    if (PlayerPreferences::vibrate) App::Vibrate(200, -1);
    CameraController::Shake(GetWorld(), 0.2f, 0.1f, 2, false, false);
    if (healthPoints > 0) {
        // Reached by a guard authored with one point only when the amount was not positive; it has
        // neither window nor pips to update.
        if (startHealthPoints < 2) return;
        invincible = true;
        // Stops a timer left from an earlier hit, which could otherwise end the new window too
        // soon.
        StopRoutine(invincibleRoutine);
        invincibleRoutine = StartRoutine(InvincibilityRoutine(invincibilityAfterHit));
        if (GameObject* canvas = healthPointCanvas.Get()) canvas->SetActive(true);
        for (std::size_t i = 0; i < healthPips.size(); ++i)
            if (GameObject* pip = healthPips[i].Get()) pip->SetActive(static_cast<int>(i) < healthPoints);
        // A guard already fighting keeps following and facing the ninja; any other looks where
        // the hit came from.
        if (movementAI && currentState != State::attacking) movementAI->InvestigatePoint(from);
        return;
    }
    Die(from, force, payload);
}

Routine Enemy::InvincibilityRoutine(float seconds) {
    co_await Wait::Seconds(seconds);
    invincible = false;
}

// Turns the guard into a loose body and then reports the death. The position is taken before the
// body is pushed, so the effect and the event both refer to where the guard stood.
void Enemy::Die(Vector3 from, float force, bool payload) {
    const Vector3 here = GetTransform().Position();
    if (payload) StartRoutine(DisintegrationRoutine());
    // The returned effect is kept, because Update makes it follow the body and
    // DisintegrationRoutine stops it.
    if (EffectManager* fx = EffectManager::Of(GetWorld()); fx && deathTemplate)
        bloodEffect = fx->CreateEffect(deathTemplate, Vector3{here.x, 0.5f, here.z}, Quaternion{1, 0, 0, 0},
                                       Vector3{1.0f}, 12.0f);
    // Must come before the push, which acts on the loosened bones, and before OnEnemyDied, so
    // listeners meet a guard whose state is already dead.
    ToggleRagdoll(true);
    // Points away from the hit, ignoring the height difference. The fixed 0.1 keeps the vector
    // from being zero: an offset of (3, 4) becomes (3, 0.1, 4) before scaling, and a hit from
    // straight above or below pushes upwards with the full force.
    Vector3 push{here.x - from.x, 0.1f, here.z - from.z};
    push = glm::normalize(push) * force;
    ApplyForceToRagdoll(push, ForceMode::Impulse);
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) {
        hud->FlashScreen(0.1f, 0.5f);
        hud->AddEnemyKill();
    }
    PlayRandomClip(dieClips);
    // Other guards within hearing range come to investigate this position.
    OnEnemyDied.Invoke(here);
    SendEvent("enemy_killed", EventParameters{{"enemy_name", GetGameObject().Name()}});
    if (startHealthPoints > 1)
        if (GameObject* canvas = healthPointCanvas.Get()) canvas->SetActive(false);
    // Each coin is a pooled object; when the pool returns null, that coin is skipped and the loop
    // goes on.
    if (DedicatedObjectPooler* pool = coinPool.Get()) {
        for (int i = 0; i < dropCoins; ++i)
            if (GameObject* coin = pool->GetObject(true, true)) DropAt(*coin);
    }
    if (hasKey) {
        if (GameObject* k = keyDisplay.Get()) k->SetActive(false);
        if (keyObjectTemplate) {
            if (GameObject* key = keyObjectTemplate->Instantiate(GetGameObject().GetWorld(), nullptr))
                DropAt(*key);
        } else {
            Log::Warning("Enemy '" + GetGameObject().Name() + "' carries a key but has no keyTemplate");
        }
    }
}

// Puts the drop at the guard's position with no rotation, which also clears what a reused pool
// object had from its last use. Objects without ICollectibleDrop are placed but do not jump.
void Enemy::DropAt(GameObject& drop) {
    drop.GetTransform().SetPosition(GetTransform().Position());
    drop.GetTransform().SetRotation(Quaternion{1, 0, 0, 0});
    if (ICollectibleDrop* c = drop.GetComponent<ICollectibleDrop>()) c->Jump(true);
}

// Switches between the standing guard and the loose body. Setting dead goes first, so the attack
// flag is cleared before the animator and the other standing parts are switched.
void Enemy::ToggleRagdoll(bool on) {
    if (on) SetState(State::dead);
    LoosenBones(on, mainCollider.Get(), mainBody.Get());
    if (on && movementAI) {
        movementAI->StopFollowing();
        movementAI->StopInvestigating();
        movementAI->StopMovingRandomlyAround();
    }
    EnableStandingParts(!on, movementAI, animator.Get(), fieldOfView.Get());
    // Clears the last sighting, since a vision that no longer searches would leave the flag true.
    if (FieldOfView* fov = fieldOfView.Get(); fov && on) fov->seesPlayer = false;
}

// Plays the effect on the body, waits, shrinks the body over about one second and deactivates the
// guard. Objects needed after a wait are held as handles and tested again, because they can be
// destroyed in the meantime; the raw pointer is used only before the first wait.
Routine Enemy::DisintegrationRoutine() {
    Rigidbody* first = RagdollRoot();
    Handle<GameObject> effect;
    if (disintegrateEffect && first) {
        if (GameObject* e =
                disintegrateEffect->Instantiate(GetGameObject().GetWorld(), &first->GetTransform())) {
            e->GetTransform().SetPosition(first->GetTransform().Position());
            effect.Reset(e);
        }
    }
    co_await Wait::Seconds(disintegrateAfter);
    // The blood effect ends before the shrinking starts, so it does not stay behind around a
    // vanishing body.
    if (EffectManager* fx = EffectManager::Of(GetWorld()); fx && bloodEffect.Valid())
        fx->StopEffect(bloodEffect);
    Handle<GameObject> shrink;
    if (Rigidbody* b = RagdollRoot()) shrink.Reset(&b->GetGameObject());
    const Vector3 start = shrink.Get() ? shrink->GetTransform().LocalScale() : Vector3{1.0f};
    // Scales linearly with elapsed time: half size at 0.5 s. The last frame can overshoot, say to
    // t = 1.02, and the clamp then gives 0 instead of a negative, mirrored scale.
    for (float t = 0; t < 1.0f;) {
        co_await Wait::NextFrame();
        t += Time::DeltaTime();
        if (GameObject* s = shrink.Get()) s->GetTransform().SetLocalScale(start * std::max(0.0f, 1.0f - t));
    }
    if (GameObject* e = effect.Get()) GetGameObject().GetWorld().Destroy(*e);
    GetGameObject().SetActive(false);
}

// Flash, shell and sounds play before the bullet is arranged, so they also happen when no bullet
// can be launched.
void Enemy::Shoot() {
    if (isRagdoll) return;
    if (ParticleSystem* fx = muzzleFlash.Get()) fx->Play();
    if (ParticleSystem* fx = bulletShell.Get()) fx->Play();
    PlayClip(shootingClip);
    if (!shellClips.empty()) StartRoutine(ShellSoundLater());
    Transform& muzzle = weaponMuzzle.Get() ? weaponMuzzle->GetTransform() : GetTransform();
    Vector3 direction = muzzle.Forward();
    if (invertMuzzle) direction = -direction;
    // Keeps the shot level: a muzzle direction of (0, 0.8, 0.6) becomes (0, 0, 0.6) and is then
    // normalized to (0, 0, 1).
    direction.y = 0;
    // A muzzle pointing straight up or down has almost nothing left after flattening, and
    // normalizing that would divide by nearly zero.
    if (glm::dot(direction, direction) < 1e-8f) return;
    direction = glm::normalize(direction);
    DedicatedObjectPooler* pool = bulletPool.Get();
    if (!pool) return;
    GameObject* bullet = pool->GetObject(true, true);
    if (!bullet) return;
    ShotSettings shot;
    shot.direction = direction;
    shot.speed = bulletSpeed;
    shot.damage = bulletDamage;
    // Marks the shot as coming from a guard, as the same settings type carries a flag for it.
    shot.enemyShot = true;
    shot.force = bulletForce;
    shot.ricochetCount = 1;
    LaunchShot(*bullet, muzzle.Position(), shot);
}

void EnemyAnimatorReceiver::Awake() {
    if (!enemy.Get()) enemy.Reset(GetGameObject().GetComponentInParent<Enemy>());
}

// Matches the exact function name; other events, or a guard that is gone, are ignored.
void EnemyAnimatorReceiver::OnAnimationEvent(const AnimationEvent& event) {
    Enemy* e = enemy.Get();
    if (!e) return;
    if (event.functionName == "Shoot")
        e->Shoot();
    else if (event.functionName == "Footstep")
        e->Footstep();
}

// Steps through four attack variants in order and wraps after 3: 0, 1, 2, 3, 0. The index is
// advanced before it is written, so the stored value is the variant now playing.
void AttackCycle::OnStateEnter(Animator& animator, int, int) {
    attackIndex = attackIndex < 3 ? attackIndex + 1 : 0;
    animator.SetInteger("Attack_Index", attackIndex);
}

// Draws anew on every entry, so the same idle can come up twice in a row.
void RandomIdle::OnStateEnter(Animator& animator, int, int) {
    animator.SetInteger("Idle_Index", Random::Global().Range(0, 3));
}

// Names and fields for templates and levels.
VANTORA_ENUM(Enemy::State, {"patrolling", Enemy::State::patrolling}, {"alarmed", Enemy::State::alarmed},
             {"investigating", Enemy::State::investigating}, {"attacking", Enemy::State::attacking},
             {"dead", Enemy::State::dead})

VANTORA_COMPONENT(Enemy) {
    // Data uses the quoted keys, which differ from the members for "rigidbody" (mainBody) and
    // "collider" (mainCollider).
    f.Field("animator", &Enemy::animator);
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
    f.Field("healthPointTemplate", &Enemy::healthPointTemplate, AssetKind::Template);
    f.Field("deathVFX", &Enemy::deathVFX, AssetKind::Template);
    f.Field("keyTemplate", &Enemy::keyTemplate, AssetKind::Template);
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
    // The starting state; Start passes it through SetState.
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
    // A default that InitDisintegration overwrites with its own delay.
    f.Field("disintegrateAfter", &Enemy::disintegrateAfter);
}

VANTORA_COMPONENT(EnemyAnimatorReceiver) {
    // May stay empty: Awake searches upwards, and Start sets it on a receiver it adds itself.
    f.Field("enemy", &EnemyAnimatorReceiver::enemy);
}

namespace {
// The animator's state hooks, by the names controller definitions use.
[[maybe_unused]] const bool registeredHooks = [] {
    // Runs during static initialization; the constant exists only to trigger it. The factories
    // make a new hook per request, so each has its own attackIndex.
    StateMachineBehaviour::Register("AttackCycle", [] { return std::make_shared<AttackCycle>(); });
    StateMachineBehaviour::Register("RandomIdle", [] { return std::make_shared<RandomIdle>(); });
    return true;
}();
}  // namespace

}  // namespace vantora::game
