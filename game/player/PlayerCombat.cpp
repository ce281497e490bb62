/*
 * Runs the ninja's automatic attacks and weapon changes. Update searches for a target and starts
 * an attack routine behind the `attacking` flag, which the routine clears itself once its cooldown
 * is over. The routines strike directly or launch pooled bullets, reading the working weapon copy
 * afresh after every wait. A weapon request goes from LoadWeapon through LoadLoop to EquipWeapon,
 * which fills that copy, builds the model and sets weaponLoaded last; Update looks for no targets
 * before then. Awake has to run first, as the searches use its layer masks.
 */
#include "game/player/PlayerCombat.h"

#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/EffectManager.h"
#include "game/combat/IDissolvable.h"
#include "game/combat/IQuickAttackTarget.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/Damage.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/player/IKController.h"
#include "game/player/IWeaponMount.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

namespace combat {

// Integer division picks the slot: 5 bullets give index 2, 4 give 2 as well (the later of 1 and
// 2), and 1 gives 0.
int SpreadMiddleIndex(int bulletBurst) {
    return bulletBurst / 2;
}

// Works in yaw angles around the aim and turns each back into a direction. A spread of 30 with 4
// bullets gives a step of 10 and a first angle of -15, so the bullets leave at -15, -5, 5 and 15
// degrees.
void SpreadDirections(Vector3 base, int bulletSpread, int bulletBurst, std::span<Vector3> out) {
    if (bulletBurst <= 0) return;
    // The fan spans the whole spread, evenly, centred on the aim: -spread/2 ... +spread/2.
    const float centre = YawFromDirection(base);
    // N bullets have N - 1 gaps between them; a lone bullet has none, and the zero avoids a
    // division by zero.
    const float step =
        bulletBurst > 1 ? static_cast<float>(bulletSpread) / static_cast<float>(bulletBurst - 1) : 0;
    // A lone bullet flies along the aim itself instead of at the edge of the fan.
    const float first = bulletBurst > 1 ? -0.5f * static_cast<float>(bulletSpread) : 0;
    // The second test keeps a short span from being overrun. The step still comes from
    // bulletBurst, so such a span holds only the first part of the fan.
    for (int i = 0; i < bulletBurst && i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(i)] = DirectionFromYaw(centre + first + static_cast<float>(i) * step);
}

// One pass over the candidates, comparing squared distances because they sort the same way without
// a square root. With a hidden guard at 3 and visible ones at 5 and 4, the hidden one is skipped,
// 25 is taken first and 16 replaces it, so index 2 comes back.
int ChooseTarget(Vector3 ninja, std::span<const Candidate> candidates) {
    int best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].inSight) continue;
        const Vector3 d = candidates[i].position - ninja;
        const float sq = glm::dot(d, d);
        // `best < 0` lets the first visible candidate in, since bestDistance starts at 0 and no
        // square is below that. The strict comparison is what keeps the earlier one on a tie.
        if (best < 0 || sq < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = sq;
        }
    }
    return best;
}

}  // namespace combat

namespace {
// An empty reference means the weapon has no such effect and gives null without a lookup.
std::shared_ptr<const ObjectTemplate> TemplateOf(const AssetRef& ref, const std::string& user) {
    return ref.Empty() ? nullptr : ObjectTemplate::FromAddress(ref.address, user);
}

// Removes height so that shots stay level. The result isn't a unit vector and can be zero for a
// vertical input, so callers check its length before normalizing.
Vector3 Flat(Vector3 v) {
    return Vector3{v.x, 0.0f, v.z};
}
}  // namespace

// Turns bulletShellSounds into clips once; addresses added to that list afterwards don't reach
// shellClips.
void PlayerCombat::Awake() {
    enemyMask = Layers::GetMask({"Enemy"});
    obstacleMask = Layers::GetMask({"Obstacle"});
    if (!audioSource.Get()) audioSource.Reset(GetGameObject().GetComponent<AudioSource>());
    shellClips = SoundLibrary::Of(GetWorld()).Clips(bulletShellSounds, "PlayerCombat", "bulletShellSounds");
}

// The default weapon comes from the skin, so an object without a PlayerController is armed only
// through LoadWeapon or EquipWeapon.
void PlayerCombat::Start() {
    if (!weaponLoaded && !loadRoutine.IsRunning() && GetGameObject().GetComponent<PlayerController>())
        StartRoutine(DefaultWeaponLater());
}

Routine PlayerCombat::DefaultWeaponLater() {
    PlayerController* pc = GetGameObject().GetComponent<PlayerController>();
    while (pc && !pc->LoadedVisuals()) co_await Wait::NextFrame();
    // weaponItem is tested as well because LoadLoop sets it before the load ends: a requested
    // weapon that failed to load still keeps the default from taking its place. weaponLoaded
    // covers a direct EquipWeapon, which leaves weaponItem alone.
    if (weaponLoaded || loadRoutine.IsRunning() || weaponItem) co_return;
    auto skin = PlayerController::Skin(GetWorld());
    AssetSystem* assets = AssetSystem::Instance();
    if (!skin || skin->defaultWeapon.Empty() || !assets) co_return;
    auto request = assets->Load<ItemObject>(skin->defaultWeapon.address, &GetGameObject());
    co_await request.Wait();
    // The same tests again, because another weapon may have been requested during the wait and
    // must win over the default.
    if (weaponLoaded || loadRoutine.IsRunning() || weaponItem) co_return;
    if (request.Succeeded() && request.Result())
        LoadWeapon(request.Result());
    else
        Log::Error("PlayerCombat: skin field 'defaultWeapon': " + request.Error());
}

// A stopped attack routine doesn't reach the line that clears `attacking`, and a flag left set
// would keep Update from starting another attack.
void PlayerCombat::OnDisable() {
    // The engine stops this component's routines; nothing is left half-done.
    attacking = false;
    // The routine that lets a quick strike lapse is stopped too, so the next strike must count as
    // the first of a pair.
    usedQuickAttack = false;
}

Vector3 PlayerCombat::NinjaPosition() const {
    return GetTransform().Position();
}

// Searches again as long as the handle is empty, so a model that arrives after this component is
// still found.
Animator* PlayerCombat::ModelAnimator() {
    if (!modelAnimator.Get()) modelAnimator.Reset(GetGameObject().GetComponentInChildren<Animator>());
    return modelAnimator.Get();
}

IKController* PlayerCombat::ModelIK() {
    if (!modelIK.Get()) modelIK.Reset(GetGameObject().GetComponentInChildren<IKController>());
    return modelIK.Get();
}

// Casts over the distance between the two origins against the obstacle layer only, so other guards
// don't block the view. Melee weapons use a thin ray; ranged ones sweep a box, so a gap that
// passes the ray can still be too narrow for a shot.
bool PlayerCombat::IsEnemyInSight(const Transform& enemy, bool forceRaycast) const {
    const Vector3 ninja = NinjaPosition();
    const Vector3 v = enemy.Position() - ninja;
    const float length = glm::length(v);
    // A guard on the ninja's own spot counts as seen; dividing by so small a length would give a
    // useless direction.
    if (length < 1e-5f) return true;
    const Vector3 dir = v / length;
    // Only the start is raised, so the cast runs parallel to the line between the origins, 0.25
    // above it.
    const Vector3 o = ninja + Vector3{0.0f, 0.25f, 0.0f};
    if (weapon.type == Weapon::Type::melee || forceRaycast)
        return !Physics::Raycast(o, dir, length, obstacleMask, QueryTriggerInteraction::Ignore).has_value();
    const Quaternion facing = QuaternionFromYaw(YawFromDirection(GetTransform().Forward()));
    return !Physics::BoxCast(o, Vector3{0.25f}, dir, facing, length, obstacleMask,
                             QueryTriggerInteraction::Ignore)
                .has_value();
}

void PlayerCombat::Update() {
    // The level state matters only to an object with a PlayerController; one without it fights as
    // soon as it has a weapon.
    if (PlayerController* pc = GetGameObject().GetComponent<PlayerController>()) {
        ILevelHost* host = GameContext::Of(GetWorld()).levelHost;
        if (!host || !host->LevelStarted() || pc->GameOver()) return;
    }
    if (!weaponLoaded) return;

    const Vector3 ninja = NinjaPosition();
    // Only the first `found` entries belong to this frame, so the loops below stop there and not
    // at the array's end.
    const int found = Physics::OverlapSphereNonAlloc(ninja, weapon.attackRadius, enemiesInRange, enemyMask,
                                                     QueryTriggerInteraction::Ignore);
    IVisionTarget* self = GameContext::Of(GetWorld()).visionTarget;
    // This keeps a new attack from starting but doesn't stop a running one, which holds its own
    // target handle and goes on to the end of its cooldown.
    if (found == 0 || (self && self->IsInvisible())) {
        ToggleIK(false);
        return;
    }
    // The target is chosen only when an attack starts, so the focus doesn't jump to a nearer guard
    // halfway through one.
    if (!attacking) {
        for (int i = 0; i < found; ++i) {
            const Transform& t = enemiesInRange[static_cast<std::size_t>(i)]->GetTransform();
            candidates[static_cast<std::size_t>(i)] = {t.Position(), IsEnemyInSight(t, false)};
        }
        // Candidates were filled in the order of enemiesInRange, so the returned index fits both
        // arrays.
        const int chosen =
            combat::ChooseTarget(ninja, std::span<const combat::Candidate>(candidates.data(), found));
        if (chosen < 0) {
            // Cleared here because ToggleIK returns early for a melee weapon and would leave the
            // old focus in place.
            focusingEnemy.Reset();
            ToggleIK(false);
            return;
        }
        GameObject& target = enemiesInRange[static_cast<std::size_t>(chosen)]->GetGameObject();
        focusingEnemy.Reset(&target);
        // Set before the routine starts, because the routine is what clears it again.
        attacking = true;
        if (weapon.type == Weapon::Type::ranged) {
            // The routine gets a handle instead of a reference, as the guard may be gone when its
            // waits end.
            attackRoutine = StartRoutine(ProjectileAttack(Handle<GameObject>(&target)));
        } else {
            // HitscanAttack lowers this flag after the wind-up. For ranged weapons ToggleIK drives
            // the same flag.
            if (Animator* a = ModelAnimator()) a->SetBool("Attack", true);
            attackRoutine = StartRoutine(HitscanAttack(Handle<GameObject>(&target)));
        }
    }
    // Runs on each frame with guards in reach, also during an attack, so the aim follows a moving
    // guard and drops once it has no health left or can't take damage.
    if (GameObject* f = focusingEnemy.Get()) {
        IDamagable* d = FindDamagable(*f);
        ToggleIK(d && d->HealthPoints() > 0);
    } else {
        ToggleIK(false);
    }
}

// Raises or lowers the ranged aim: the animator flag, the IK weight and the IK target go together,
// and lowering also forgets the focused guard.
void PlayerCombat::ToggleIK(bool on) {
    GameObject* focus = focusingEnemy.Get();
    if (on && !focus) return;
    // Melee must stay out: Update calls this with false whenever no guard is in reach, which would
    // cut off the swing that it began by raising "Attack".
    if (weapon.type != Weapon::Type::ranged) return;
    Animator* a = ModelAnimator();
    IKController* ik = ModelIK();
    if (!a && !ik) return;  // no visual model yet
    if (a) a->SetBool("Attack", on);
    if (on) {
        if (ik) {
            ik->SetIKWeight(1.0f, false);
            ik->SetTargetPosition(focus->GetTransform().Position(), false);
        }
    } else {
        if (ik) ik->SetIKWeight(0.0f, false);
        focusingEnemy.Reset();
    }
}

void PlayerCombat::PlayAttackSound() {
    AudioSource* src = audioSource.Get();
    if (!src || attackClips.empty()) return;
    // The index relies on Range leaving out its upper bound, since the size itself would be one
    // past the end.
    src->PlayOneShot(attackClips[static_cast<std::size_t>(
        Random::Global().Range(0, static_cast<int>(attackClips.size())))]);
}

// Sounds play at once and the blow lands after attackDelay. If the guard has gone by then nothing
// is struck, but the cooldown still runs. With a quick attack, strikes come in pairs: a short wait
// after the first and the full cooldown after the second.
Routine PlayerCombat::HitscanAttack(Handle<GameObject> enemy) {
    PlayAttackSound();
    if (AudioSource* src = audioSource.Get(); src && hitClip) src->PlayOneShot(hitClip);
    co_await Wait::Seconds(weapon.attackDelay);
    const Vector3 ninja = NinjaPosition();
    if (weapon.noisey && !deactivateAutoAttack) CombatEvents::OnWeaponNoise.Invoke(ninja);
    if (Animator* a = ModelAnimator()) a->SetBool("Attack", false);
    if (!deactivateAutoAttack) {
        if (GameObject* target = enemy.Get()) {
            // Not everything on the "Enemy" layer dissolves or has a quick-attack window (the boss
            // has neither): check before use.
            if (weapon.disintegrate)
                if (IDissolvable* victim = target->GetComponentInParent<IDissolvable>())
                    victim->StartDisintegrate(
                        TemplateOf(weapon.disintegrateEffect, "weapon disintegrateEffect"),
                        weapon.disintegrateDelay);
            TryDamage(*target, weapon.attackDamage, ninja, weapon.attackForce, weapon.disintegrate);
            // The effect and the event are centred on the ninja, not on the guard that was struck.
            if (weapon.splashDamage) {
                if (EffectManager* fx = EffectManager::Of(GetWorld()))
                    if (auto vfx = TemplateOf(weapon.splashDamageVFX, "weapon splashDamageVFX"))
                        fx->CreateEffect(vfx, ninja, Quaternion{1, 0, 0, 0}, Vector3{1.0f}, 5.0f);
                CombatEvents::OnSplashAttack.Invoke(ninja, weapon.splashDamageDistance);
            }
            if (weapon.hasQuickAttack)
                if (IQuickAttackTarget* guard = target->GetComponentInParent<IQuickAttackTarget>())
                    guard->CancelInvincibility();
        }
    }
    // With quickAttackCooldown 0.2 and cooldown 1, the first strike sets the flag and frees the
    // next attack after 0.2 s; the second finds it set, clears it and waits 1 s. Weapons without a
    // quick attack take the second branch each time.
    if (weapon.hasQuickAttack && !usedQuickAttack) {
        usedQuickAttack = true;
        // A reset left over from an earlier pair would otherwise clear the flag in the middle of
        // this one.
        StopRoutine(quickResetRoutine);
        quickResetRoutine = StartRoutine(ResetQuickAttackLater(weapon.cooldown));
        co_await Wait::Seconds(weapon.quickAttackCooldown);
    } else {
        usedQuickAttack = false;
        co_await Wait::Seconds(weapon.cooldown);
    }
    attacking = false;
}

// Ends a pair whose second strike didn't come in time, so that a later strike counts as a first
// one again.
Routine PlayerCombat::ResetQuickAttackLater(float seconds) {
    co_await Wait::Seconds(seconds);
    usedQuickAttack = false;
}

// Picks one of three forms after the wind-up: a single bullet, a timed salvo, or a volley fired at
// once. The handle is resolved again for each salvo bullet, so a guard that vanishes midway only
// changes the aim of the rest.
Routine PlayerCombat::ProjectileAttack(Handle<GameObject> enemy) {
    co_await Wait::Seconds(weapon.attackDelay);
    if (!deactivateAutoAttack) {
        if (weapon.noisey) CombatEvents::OnWeaponNoise.Invoke(NinjaPosition());
        if (weapon.bulletBurst <= 1) {
            ShootSingleBullet(enemy.Get());
        } else if (weapon.timeBetweenBullets > 0) {
            for (int i = 0; i < weapon.bulletBurst; ++i) {
                ShootSingleBullet(enemy.Get());
                // This wait follows the last bullet too: 3 bullets at 0.1 s add 0.3 s before the
                // cooldown starts.
                co_await Wait::Seconds(weapon.timeBetweenBullets);
            }
        } else {
            if (weapon.bulletSpread <= 0)
                Log::Error("Weapon " + weapon.Address() +
                           " has bullet burst enabled but neither time between bullets nor a spread");
            // One sound covers the whole volley, whereas each salvo bullet plays its own.
            PlayAttackSound();
            if (!weapon.throwingWeapon && !shellClips.empty()) StartRoutine(ShellSoundLater());
            // The buffer grows but doesn't shrink, so it may be longer than this volley; the loop
            // below must count to bulletBurst, not to its size.
            if (volley.size() < static_cast<std::size_t>(weapon.bulletBurst))
                volley.resize(static_cast<std::size_t>(weapon.bulletBurst));
            combat::SpreadDirections(AimDirection(enemy.Get()), weapon.bulletSpread, weapon.bulletBurst,
                                     volley);
            const int middle = combat::SpreadMiddleIndex(weapon.bulletBurst);
            // Called once before the loop, so a close guard takes the direct hit a single time. If
            // it lands in a volley of 5, index 2 is left out and bullets 0, 1, 3 and 4 still fly.
            const bool struck = CloseHit(enemy.Get());
            for (int i = 0; i < weapon.bulletBurst; ++i) {
                if (i == middle && struck) continue;
                FireBullet(volley[static_cast<std::size_t>(i)]);
            }
        }
    }
    co_await Wait::Seconds(weapon.cooldown);
    attacking = false;
}

// Strikes a guard at point-blank range without a bullet. It returns what TryDamage reports, so a
// hit that isn't accepted leaves the caller to fire as usual.
bool PlayerCombat::CloseHit(GameObject* target) {
    if (!target) return false;
    const Vector3 d = target->GetTransform().Position() - NinjaPosition();
    // 2.25 is 1.5 squared. An offset of (1, 0, 1) gives 2 and is close enough; (1.5, 0, 0) gives
    // exactly 2.25 and is not. Height counts too.
    if (glm::dot(d, d) >= 2.25f) return false;
    if (weapon.disintegrate)
        if (IDissolvable* victim = target->GetComponentInParent<IDissolvable>())
            victim->StartDisintegrate(TemplateOf(weapon.disintegrateEffect, "weapon disintegrateEffect"),
                                      weapon.disintegrateDelay);
    return TryDamage(*target, weapon.attackDamage, NinjaPosition(), weapon.attackForce, weapon.disintegrate);
}

void PlayerCombat::ShootSingleBullet(GameObject* target) {
    PlayAttackSound();
    if (!weapon.usesCustomBullet && !shellClips.empty()) StartRoutine(ShellSoundLater());
    // CloseHit must come first because it deals the damage. A hit uses up the bullet, except with
    // ricochetFromEnemies, where the bullet still flies.
    if (CloseHit(target) && !weapon.ricochetFromEnemies) return;
    FireBullet(AimDirection(target));
}

Vector3 PlayerCombat::MuzzlePosition() const {
    if (GameObject* m = muzzleObject.Get()) return m->GetTransform().Position();
    return NinjaPosition();
}

Vector3 PlayerCombat::MuzzleDirection() const {
    Vector3 d = muzzleObject.Get() ? muzzleObject->GetTransform().Forward() : GetTransform().Forward();
    if (weapon.invertMuzzle) d = -d;
    d = Flat(d);
    // A muzzle pointing straight up or down has no level direction, so world +Z stands in and
    // callers still get a unit vector.
    return glm::dot(d, d) > 1e-8f ? glm::normalize(d) : Vector3{0, 0, 1};
}

Vector3 PlayerCombat::AimDirection(GameObject* target) const {
    // The attack's own target, kept for the whole attack: hiding mid wind-up clears focusingEnemy,
    // and a throw that has begun still flies at the guard it was aimed at.
    if (!target) target = focusingEnemy.Get();
    if (target) {
        const Vector3 d = Flat(target->GetTransform().Position() - MuzzlePosition());
        // A guard straight above or below the muzzle leaves no level direction, and the muzzle's
        // own axis is used instead.
        if (glm::dot(d, d) > 1e-8f) return glm::normalize(d);
    }
    return MuzzleDirection();
}

// Takes a bullet from the pool that fits the weapon and launches it from the muzzle. Without that
// pool, or without a template for a custom bullet, the shot is dropped silently and the attack
// keeps its timing.
void PlayerCombat::FireBullet(Vector3 direction) {
    GameObject* bullet = nullptr;
    const auto& pools = DedicatedObjectPooler::Pools();
    if (weapon.usesCustomBullet) {
        auto it = pools.find("CustomBulletPool");
        auto* multi = it == pools.end() ? nullptr : dynamic_cast<DedicatedMultiPooler*>(it->second.Get());
        if (multi && customBulletTemplate) bullet = multi->GetObject(customBulletTemplate, true, true);
    } else if (auto it = pools.find("BulletPool"); it != pools.end() && it->second.Get()) {
        bullet = it->second->GetObject(true, true);
    }
    if (!bullet) return;
    // Filled from the working copy at the moment of firing, so an upgrade counts from the next
    // bullet on.
    ShotSettings shot;
    shot.direction = direction;
    shot.speed = weapon.bulletSpeed;
    shot.damage = weapon.attackDamage;
    shot.enemyShot = false;
    shot.force = weapon.attackForce;
    shot.explosive = weapon.bulletsExplode;
    shot.explosionRadius = weapon.bulletExplosionRadius;
    shot.ricochetFromWalls = weapon.ricochetFromWalls;
    shot.ricochetFromEnemies = weapon.ricochetFromEnemies;
    shot.ricochetRadius = weapon.ricochetRadius;
    shot.pierce = weapon.piercingBullet;
    shot.ricochetCount = weapon.ricochetAmount;
    shot.disintegrate = weapon.disintegrate;
    if (weapon.disintegrate) {
        shot.disintegrateEffect = weapon.disintegrateEffect;
        shot.disintegrateDelay = weapon.disintegrateDelay;
    }
    LaunchShot(*bullet, MuzzlePosition(), shot);
}

// Runs as its own routine so that the delay doesn't hold up the attack that started it.
Routine PlayerCombat::ShellSoundLater() {
    co_await Wait::Seconds(0.3f);
    AudioSource* src = audioSource.Get();
    if (src && !shellClips.empty())
        src->PlayOneShot(shellClips[static_cast<std::size_t>(
            Random::Global().Range(0, static_cast<int>(shellClips.size())))]);
}

std::shared_ptr<const ObjectTemplate> PlayerCombat::DeflectEffect() const {
    return TemplateOf(weapon.deflectVFX, "weapon deflectVFX");
}

// Each deflected bullet uses one charge. With deflectAmount 2, two calls return true and bring it
// to 0; the third returns false and starts the cooldown, so the reload begins with the first
// refused bullet and not with the last deflected one.
bool PlayerCombat::CheckDeflect() {
    if (!canDeflect) return false;
    if (deflectAmount != 0) {
        --deflectAmount;
        return true;
    }
    canDeflect = false;
    StopRoutine(deflectRoutine);
    deflectRoutine = StartRoutine(ReloadDeflect(weapon.deflectCooldown));
    return false;
}

Routine PlayerCombat::ReloadDeflect(float seconds) {
    co_await Wait::Seconds(seconds);
    canDeflect = true;
    deflectAmount = weapon.deflectAmount;
}

// Only stores the request; a running LoadLoop picks it up. If B and then C arrive while A loads, C
// overwrites B, and A is dropped when its wait ends.
void PlayerCombat::LoadWeapon(std::shared_ptr<const ItemObject> item) {
    if (!item) return;
    pendingItem = std::move(item);
    if (!loadRoutine.IsRunning()) loadRoutine = StartRoutine(LoadLoop());
}

// Takes one request per turn until none is left. The old model goes before the new asset is
// loaded, so after a failed load the ninja has no weapon until another request succeeds.
Routine PlayerCombat::LoadLoop() {
    while (pendingItem) {
        // The slot is emptied before any wait, so whatever is in it afterwards must be a newer
        // request.
        std::shared_ptr<const ItemObject> item = std::move(pendingItem);
        pendingItem.reset();
        // The weapon hangs on the visual model's hand, so the model has to be there first.
        if (PlayerController* pc = GetGameObject().GetComponent<PlayerController>())
            while (!pc->LoadedVisuals()) co_await Wait::NextFrame();
        // Keeps Update from starting attacks until EquipWeapon sets it again.
        weaponLoaded = false;
        if (GameObject* old = weaponObject.Get()) GetGameObject().GetWorld().Destroy(*old);
        weaponObject.Reset();
        muzzleObject.Reset();
        weaponItem = item;
        AssetSystem* assets = AssetSystem::Instance();
        if (!assets) {
            Log::Error("PlayerCombat: no asset system to load weapon '" + item->linkedReference.address +
                       "'");
            continue;
        }
        auto request = assets->Load<Weapon>(item->linkedReference.address, &GetGameObject());
        co_await request.Wait();
        // A newer request came in meanwhile: it is loaded next, and this one makes no model.
        if (pendingItem) continue;
        if (!request.Succeeded() || !request.Result()) {
            Log::Error("PlayerCombat: item '" + item->Address() +
                       "' field 'linkedReference': " + request.Error());
            continue;
        }
        EquipWeapon(*request.Result());
    }
}

void PlayerCombat::ClearUpgradeFlags() {
    weapon.bulletsExplode = definition.bulletsExplode;
    weapon.ricochetFromEnemies = definition.ricochetFromEnemies;
    weapon.ricochetFromWalls = definition.ricochetFromWalls;
    weapon.piercingBullet = definition.piercingBullet;
}

// Copies the definition first, because the sounds, model, deflection, IK and animator setup below
// all read the copy.
void PlayerCombat::EquipWeapon(const Weapon& loaded) {
    // LoadLoop has already removed the old model, but a direct call comes here with it still in
    // place.
    if (GameObject* old = weaponObject.Get()) GetGameObject().GetWorld().Destroy(*old);
    weaponObject.Reset();
    muzzleObject.Reset();
    // Two copies: upgrades write to `weapon`, while `definition` keeps the loaded values that
    // ClearUpgradeFlags restores.
    definition = loaded;
    weapon = loaded;
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    attackClips = sounds.Clips(weapon.attackSound, "PlayerCombat", "attackSound");
    hitClip = sounds.Clip(weapon.hitSound, "PlayerCombat", "hitSound");
    customBulletTemplate =
        weapon.usesCustomBullet ? TemplateOf(weapon.bulletTemplate, "weapon bulletTemplate") : nullptr;

    const bool ranged = weapon.type == Weapon::Type::ranged;
    // The parent is the first of these that exists: weaponParent, the skin's weapon mount, the
    // visuals, the ninja itself.
    Transform* parent = weaponParent.Get() ? &weaponParent->GetTransform() : nullptr;
    if (!parent)
        if (PlayerController* pc = GetGameObject().GetComponent<PlayerController>(); pc && pc->Visuals()) {
            // The skin's hand holds the weapon, so the aimed hand turns the muzzle toward the target.
            if (IWeaponMount* mount = pc->Visuals()->GetComponentInChildren<IWeaponMount>(true))
                parent = &mount->WeaponParent(ranged, weapon.oneHand).GetTransform();
            else
                parent = &pc->Visuals()->GetTransform();
        }
    if (!parent) parent = &GetTransform();
    if (auto model = TemplateOf(weapon.model, "weapon " + weapon.Address() + " model")) {
        if (GameObject* m = model->Instantiate(GetGameObject().GetWorld(), parent)) {
            ++modelsMade;
            weaponObject.Reset(m);
            const int layer = GetGameObject().Layer();
            m->SetLayer(layer);
            for (Transform* c : m->GetTransform().Children()) c->GetGameObject().SetLayer(layer);
            if (weapon.type == Weapon::Type::ranged) {
                Transform* muzzle = m->GetTransform().Find("Muzzle");
                muzzleObject.Reset(muzzle ? &muzzle->GetGameObject() : m);
            }
        }
    }
    canDeflect = weapon.canDeflect;
    deflectAmount = weapon.canDeflect ? weapon.deflectAmount : 0;
    if (IKController* ik = ModelIK()) {
        ik->singleHand = weapon.oneHand;
        ik->SetIKWeight(0.0f, true);
        // The left hand holds the model's "LeftHand" grip, else the muzzle.
        GameObject* grip = nullptr;
        // For a melee weapon the grip stays null, which clears the hold left by an earlier ranged
        // weapon.
        if (GameObject* m = weaponObject.Get(); m && weapon.type == Weapon::Type::ranged) {
            Transform* left = m->GetTransform().Find("LeftHand");
            grip = left ? &left->GetGameObject() : muzzleObject.Get();
        }
        ik->weaponLeftTransform.Reset(grip);
    }
    if (Animator* a = ModelAnimator()) {
        // The index test skips a layer that this animator doesn't have.
        if (int i = a->GetLayerIndex("Melee"); i >= 0) a->SetLayerWeight(i, ranged ? 0.0f : 1.0f);
        if (ranged) {
            if (int i = a->GetLayerIndex("ArmsRanged_Single"); i >= 0)
                a->SetLayerWeight(i, weapon.oneHand ? 1.0f : 0.0f);
            if (int i = a->GetLayerIndex("ArmsRanged_2handed"); i >= 0)
                a->SetLayerWeight(i, weapon.oneHand ? 0.0f : 1.0f);
        }
    }
    // Set last, so Update finds a fully prepared weapon. It is set even if no model was made;
    // shots then start at the ninja's position.
    weaponLoaded = true;
}

}  // namespace vantora::game
