/*
 * Flies a pooled shot from arming to its end. Set arms it, FixedUpdate moves it each physics step
 * and ends it when it is too old or out of bounds, and the contact methods decide whether it
 * hurts, bounces, jumps, pierces or ends. One counter, ricochetAmount, pays for bounces, jumps and
 * pierces alike. The level bounds are shared by all bullets and are found when a bullet is armed.
 * A bullet that has ended ignores trigger contacts and stays put until it is armed again.
 */
#include "game/combat/Bullet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "game/combat/EffectManager.h"
#include "game/combat/IBulletDeflector.h"
#include "game/combat/IDissolvable.h"
#include "game/combat/INinja.h"
#include "game/core/Damage.h"

namespace vantora::game {

VANTORA_COMPONENT(Bullet) {
    f.Field("rigidbody", &Bullet::rigidbody);
    // The authored field fills the address; Awake turns it into the template.
    f.Field("explosionEffect", &Bullet::explosionEffectAddress, AssetKind::Template);
    f.Field("maxLifetime", &Bullet::maxLifetime);
}

namespace {
int Layer(std::string_view name) {
    return Layers::NameToLayer(name);
}
constexpr float kWallSkin = 0.01f;  // a bouncing bullet turns this far short of the wall

// Where bullets may fly: authored, or found from the level's walls and floor.
struct Bounds {
    Vector3 min{0.0f}, max{0.0f};
    bool valid = false;
    bool authored = false;
    const World* world = nullptr;  // the world last searched for walls
    float searchedAt = 0;          // game time of that search
    // Empties when that collider is destroyed, which marks the found bounds as stale.
    Handle<Collider> source;       // the walls they were found from
};
// One copy serves every bullet, so changing it affects shots already in flight.
Bounds bounds;
}  // namespace

void Bullet::Awake() {
    if (!rigidbody) rigidbody.Reset(GetGameObject().GetComponent<Rigidbody>());
    // A template assigned beforehand wins over the authored address.
    if (!explosionEffect && !explosionEffectAddress.Empty())
        explosionEffect =
            ObjectTemplate::FromAddress(explosionEffectAddress.address,
                                        "Bullet '" + GetGameObject().Name() + "' field 'explosionEffect'");
}

void Bullet::SetShot(const ShotSettings& s) {
    // Must come before SetDisintegrate, since Set clears the dissolving settings.
    Set(s.direction, s.speed, s.damage, s.enemyShot, s.force, s.explosive, s.explosionRadius,
        s.ricochetFromWalls, s.ricochetFromEnemies, s.ricochetRadius, s.pierce, s.ricochetCount);
    if (s.disintegrate)
        SetDisintegrate(
            true,
            s.disintegrateEffect.Empty()
                ? nullptr
                : ObjectTemplate::FromAddress(s.disintegrateEffect.address, "bullet disintegrateEffect"),
            s.disintegrateDelay);
}

void Bullet::OnEnable() {
    // Enabling restarts the clock but does not arm the bullet; that takes Set.
    age = 0;
}

void Bullet::Set(Vector3 newDirection, float newSpeed, int newDamage, bool newIsEnemy, float newForce,
                 bool newIsExplosive, float newExplosionRadius, bool ricochetFromWall,
                 bool newRicochetFromEnemies, float newRicochetRadius, bool newDoPierce,
                 int newRicochetAmount) {
    direction = newDirection;
    speed = newSpeed;
    damage = newDamage;
    isEnemy = newIsEnemy;
    force = newForce;
    isExplosive = newIsExplosive;
    explosionRadius = newExplosionRadius;
    ricochetFromWalls = ricochetFromWall;
    ricochetFromEnemies = newRicochetFromEnemies;
    ricochetRadius = newRicochetRadius;
    doPierce = newDoPierce;
    ricochetAmount = newRicochetAmount;
    disintegrate = false;
    disintegrateVFX.reset();
    disintegrateDelay = 0;
    isSet = true;
    age = 0;
    // Needs the new direction, so it comes after the assignments above.
    TurnToDirection();
    // Walls are looked for again after a level change, at most once a second while none are found.
    if (!bounds.authored && !bounds.source &&
        (bounds.world != &GetWorld() || Time::GameTime() - bounds.searchedAt > 1.0f))
        RefreshBounds(GetWorld());
}

void Bullet::SetDisintegrate(bool value, std::shared_ptr<const ObjectTemplate> vfx, float delay) {
    disintegrate = value;
    disintegrateVFX = std::move(vfx);
    disintegrateDelay = delay;
}

void Bullet::TurnToDirection() {
    // Only the heading counts, so a climbing shot stays level. A direction with no horizontal part
    // has no yaw, and the old rotation is kept.
    const Vector3 flat{direction.x, 0.0f, direction.z};
    if (glm::dot(flat, flat) < 1e-12f) return;
    const Quaternion q = QuaternionFromYaw(YawFromDirection(flat));
    GetTransform().SetRotation(q);
    // The body gets the same rotation as the transform, so neither keeps the heading of an earlier
    // shot.
    if (Rigidbody* rb = rigidbody.Get()) rb->SetRotation(q);
}

void Bullet::FixedUpdate() {
    if (!isSet) return;
    const float dt = Time::FixedDeltaTime();
    age += dt;
    Rigidbody* rb = rigidbody.Get();
    Vector3 position = rb ? rb->Position() : GetTransform().Position();
    // Checked before moving, so a bullet that crosses the edge in one step ends at the start of
    // the next.
    if (age > maxLifetime || !InBounds(position)) {
        End();
        return;
    }
    // Multiplied by direction below, so a direction that is not of unit length scales the real
    // speed.
    float travel = speed * dt;
    // Obstacles bounce a bullet that has bounces left; it turns just short of the wall.
    if (ricochetFromWalls && ricochetAmount > 0 && travel > 0) {
        static const std::uint32_t obstacles = Layers::GetMask({"Obstacle"});
        const float len = glm::length(direction);
        if (len > 1e-6f) {
            // The ray covers this step plus the skin, so a fast bullet cannot pass through a thin
            // wall between steps. With speed 20, a step of 0.02 and a unit direction, travel is
            // 0.4 and the ray 0.41 long; a wall at 0.3 lets the bullet advance 0.29.
            if (auto hit = Physics::Raycast(position, direction / len, travel * len + kWallSkin, obstacles,
                                            QueryTriggerInteraction::Ignore)) {
                const float before = std::max(0.0f, hit->distance - kWallSkin);
                position += direction / len * before;
                // The rest of the step is dropped; the bullet leaves along the mirrored direction
                // in the next one.
                travel = 0;
                SolidContact(hit->collider->GetGameObject(), hit->normal);
            }
        }
    }
    position += direction * travel;
    if (rb)
        rb->MovePosition(position);
    else
        GetTransform().SetPosition(position);
    // Tested after the move, so the bullet may level off slightly above kMaxHeight.
    if (position.y > kMaxHeight) direction.y = 0;
}

void Bullet::OnCollisionEnter(const Collision& collision) {
    SolidContact(collision.GetGameObject(), collision.normal);
}

void Bullet::OnTriggerEnter(Collider& other) {
    TriggerContact(other.GetGameObject());
}

void Bullet::SolidContact(const GameObject& other, Vector3 normal) {
    // With no bounce left the contact changes nothing here; ending the bullet is left to
    // TriggerContact and FixedUpdate.
    if (!ricochetFromWalls || ricochetAmount <= 0) return;
    if (other.Layer() != Layer("Obstacle")) return;
    ricochetAmount -= 1;
    const float n2 = glm::dot(normal, normal);
    // Mirrors the direction about the surface: (0.6, 0, 0.8) against normal (-1, 0, 0) becomes
    // (-0.6, 0, 0.8). Dividing by the squared length allows normals that are not of unit length,
    // and a zero normal leaves the direction alone.
    if (n2 > 1e-12f) direction = direction - 2.0f * glm::dot(direction, normal) / n2 * normal;
}

// Settles whom the contact hurts first, then whether the bullet flies on. Objects that are on
// neither the Player nor the Enemy layer take no damage here but still reach the second part, so
// scenery can set off an explosive bullet, use up a pierce or end the shot.
void Bullet::TriggerContact(GameObject& other) {
    if (!isSet || other.Layer() == Layer("Ignore Player")) return;
    const Vector3 at = GetTransform().Position();
    if (isEnemy) {
        if (other.Layer() == Layer("Player")) {
            INinja* ninja = other.GetComponentInParent<INinja>();
            IBulletDeflector* deflector =
                ninja ? ninja->NinjaObject().GetComponentInChildren<IBulletDeflector>() : nullptr;
            // CheckDeflect is asked only when the weapon can deflect at all.
            if (deflector && deflector->WeaponDeflects() && deflector->CheckDeflect()) {
                direction = -direction;
                // The returned shot now hurts opponents and passes through the ninja. It keeps its
                // damage, age and remaining bounces.
                isEnemy = false;
                TurnToDirection();
                if (auto fx = deflector->DeflectEffect())
                    if (EffectManager* effects = EffectManager::Of(GetWorld())) {
                        const EffectHandle h = effects->CreateEffect(
                            fx, ninja->Position(), Quaternion{1, 0, 0, 0}, Vector3{1.0f}, 0.5f);
                        if (GameObject* shown = effects->EffectObject(h))
                            shown->GetTransform().SetParent(&ninja->NinjaObject().GetTransform());
                    }
                // Leaves before the damage and the ending below, so the same bullet flies back.
                return;
            }
            if (ninja)
                ninja->Damage(damage, at, force, false);
            else
                TryDamage(other, damage, at, force, false);
        } else if (other.Layer() == Layer("Enemy")) {
            return;
        }
    } else if (other.Layer() == Layer("Player")) {
        return;  // the ninja's own shots leave it from inside its body
    } else if (other.Layer() == Layer("Enemy")) {
        // A wall-bouncing bullet bounces no more once it has hit a guard; one that also jumps
        // between guards keeps its jumps (the shuriken's wall upgrade must not take them away).
        if (ricochetFromWalls) {
            if (ricochetFromEnemies)
                ricochetFromWalls = false;
            else
                ricochetAmount = 0;
        }
        if (disintegrate)
            if (IDissolvable* d = other.GetComponentInParent<IDissolvable>())
                d->StartDisintegrate(disintegrateVFX, disintegrateDelay);
        TryDamage(other, damage, at, force, disintegrate);
    }
    if (!isSet) return;  // the hit ended the bullet (the level was torn down meanwhile)
    // Explode sets ricochetAmount to 0, so neither test below can keep an explosive bullet flying.
    if (isExplosive) Explode();
    // Bounces off walls are still owed, so touching a wall's trigger must not end the bullet.
    if (ricochetFromWalls && ricochetAmount > 0) return;
    if ((ricochetFromEnemies || doPierce) && ricochetAmount > 0) {
        if (doPierce) {
            // A pierce uses up the whole counter: with 3 left, the first contact sets it to 0 and
            // the bullet flies on, and the next one ends it. Piercing takes precedence over
            // jumping when both are set.
            ricochetAmount = 0;
            return;
        }
        if (JumpFrom(other)) return;
    }
    End();
}

bool Bullet::JumpFrom(const GameObject& hit) {
    static const std::uint32_t enemies = Layers::GetMask({"Enemy"});
    const Vector3 at = GetTransform().Position();
    // The buffer holds 32 colliders, so at most that many are considered in a crowd.
    const int count = Physics::OverlapSphereNonAlloc(at, ricochetRadius, overlapBuffer, enemies);
    if (count <= 0) return false;
    // The nearest opponent other than the one just hit; only a strictly nearer one wins a tie.
    const GameObject* choice = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        const GameObject& candidate = overlapBuffer[static_cast<std::size_t>(i)]->GetGameObject();
        // The object just hit is normally still inside the sphere and would otherwise be picked as
        // the nearest.
        if (&candidate == &hit || candidate.IsDestroyed()) continue;
        const Vector3 d = candidate.GetTransform().Position() - at;
        // Squared distances give the same order without a square root.
        const float d2 = glm::dot(d, d);
        if (d2 < best) best = d2, choice = &candidate;
    }
    if (!choice) return false;
    // Aims one unit above the opponent's origin. From (0, 1, 0) to an opponent at (3, 0, 4) the
    // aim is (3, 0, 4), its length 5 and the new direction (0.6, 0, 0.8).
    const Vector3 aim = choice->GetTransform().Position() + Vector3{0.0f, 1.0f, 0.0f} - at;
    const float len = glm::length(aim);
    if (len < 1e-6f) return false;
    // Paid only once a target is certain; a failed search costs nothing and returns false, which
    // makes TriggerContact end the bullet.
    ricochetAmount -= 1;
    direction = aim / len;
    TurnToDirection();
    return true;
}

void Bullet::Explode() {
    ricochetAmount = 0;
    const Vector3 at = GetTransform().Position();
    if (explosionEffect)
        if (EffectManager* effects = EffectManager::Of(GetWorld()))
            effects->CreateEffect(explosionEffect, at, Quaternion{1, 0, 0, 0}, Vector3{1.0f}, 5.0f);
    // No damage is dealt here; subscribers get the centre and radius. The event is raised even
    // when there is no effect to show.
    OnExplosion.Invoke(at, explosionRadius);
}

void Bullet::End() {
    // Cleared before the object is switched off, so a trigger contact reported during the switch
    // is ignored.
    isSet = false;
    GetGameObject().SetActive(false);
}

void Bullet::SetLevelBounds(Vector3 min, Vector3 max) {
    bounds = Bounds{};
    bounds.min = min, bounds.max = max;
    // Authored bounds stop Set from searching for walls until ClearLevelBounds is called.
    bounds.valid = bounds.authored = true;
}

void Bullet::ClearLevelBounds() {
    // Also forgets the searched world, so the next Set looks for walls at once.
    bounds = Bounds{};
}

void Bullet::RefreshBounds(World& world) {
    bounds = Bounds{};
    bounds.world = &world;
    // Recorded even if nothing is found, because Set spaces out its retries by it.
    bounds.searchedAt = Time::GameTime();
    // Starting from inverted infinities lets the first box set both corners.
    Vector3 lo{std::numeric_limits<float>::infinity()}, hi{-std::numeric_limits<float>::infinity()};
    for (StaticWallsCollider* walls : world.FindObjectsOfType<StaticWallsCollider>()) {
        for (const WallBox& box : walls->Boxes()) {
            // The turned box's extent along the world axes.
            const float c = std::abs(std::cos(glm::radians(box.yaw))),
                        s = std::abs(std::sin(glm::radians(box.yaw)));
            // For half extents of 4 by 1 in x and z, a yaw of 90 degrees gives 1 by 4.
            const Vector3 e{c * box.halfExtents.x + s * box.halfExtents.z, box.halfExtents.y,
                            s * box.halfExtents.x + c * box.halfExtents.z};
            lo = glm::min(lo, box.center - e);
            hi = glm::max(hi, box.center + e);
        }
        // Walls without boxes add no extent and must not make the bounds look found. With several
        // colliders the last one that has boxes is kept.
        if (!walls->Boxes().empty()) bounds.source.Reset(walls);
    }
    // Without walls the bounds stay invalid, and InBounds then lets bullets fly until maxLifetime.
    if (!bounds.source) return;
    bounds.min = lo - Vector3{kBoundsMargin};
    bounds.max = hi + Vector3{kBoundsMargin};
    bounds.valid = true;
}

bool Bullet::InBounds(Vector3 p) const {
    if (!bounds.valid) return true;
    if (!bounds.authored && !bounds.source) return true;  // the level that had them is gone
    // Height is ignored; only leaving the area sideways ends a bullet.
    return p.x >= bounds.min.x && p.x <= bounds.max.x && p.z >= bounds.min.z && p.z <= bounds.max.z;
}

}  // namespace vantora::game
