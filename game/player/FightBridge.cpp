// Connects guards and the ninja's weapon to the bullets, pick-ups, barrels and breakables: fills
// in FightHooks at start-up, so game/opponents needs none of those types.
#include "game/player/FightHooks.h"

#include "game/opponents/Enemy.h"
#include "game/player/Bullet.h"
#include "game/player/Collectible.h"
#include "game/player/Destructible.h"
#include "game/player/ExplosiveBarrel.h"
#include "game/player/IBulletDeflector.h"
#include "game/player/IDissolvable.h"
#include "game/player/PlayerCombat.h"

namespace vantora::game {
namespace {

// Answers a bullet's deflection question from the ninja's combat component.
class CombatDeflector : public Component, public IBulletDeflector {
  public:
    std::string TypeName() const override { return "CombatDeflector"; }
    // The combat component is looked up on each call, so the answer follows the weapon held at
    // that moment; without the component nothing is deflected.
    bool CanDeflect() const override {
        PlayerCombat* c = GetGameObject().GetComponent<PlayerCombat>();
        return c && c->CurrentWeapon().canDeflect;
    }
    bool CheckDeflect() override {
        PlayerCombat* c = GetGameObject().GetComponent<PlayerCombat>();
        return c && c->CheckDeflect();
    }
    std::shared_ptr<const ObjectTemplate> DeflectEffect() const override {
        PlayerCombat* c = GetGameObject().GetComponent<PlayerCombat>();
        // The conditional yields a temporary, and binding it to the const reference keeps it alive
        // until the function returns.
        const AssetRef& vfx = c ? c->CurrentWeapon().deflectVFX : AssetRef{};
        return vfx.Empty() ? nullptr : ObjectTemplate::FromAddress(vfx.address, "weapon deflectVFX");
    }
};

// Starts a guard's dissolving from a bullet.
class GuardDissolver : public Component, public IDissolvable {
  public:
    std::string TypeName() const override { return "GuardDissolver"; }
    void StartDisintegrate(std::shared_ptr<const ObjectTemplate> vfx, float delay) override {
        // On an object without an Enemy the request is dropped silently.
        if (Enemy* e = GetGameObject().GetComponent<Enemy>()) e->InitDisintegration(std::move(vfx), delay);
    }
};

// Initialising this constant runs the lambda during static initialisation, which is what fills the
// hooks. The hook pointers start as constant nulls, set before any such code runs, so no later
// initialisation can wipe them. The lambdas capture nothing, as conversion to plain function
// pointers requires.
[[maybe_unused]] const bool hooked = [] {
    FightHooks::launchShot = [](GameObject& bullet, const ShotSettings& s) {
        Bullet* b = bullet.GetComponent<Bullet>();
        // False tells the caller that no shot was armed, so it can fall back to another way.
        if (!b) return false;
        b->Set(s.direction, s.speed, s.damage, s.enemyShot, s.force, s.explosive, s.explosionRadius,
               s.ricochetFromWalls, s.ricochetFromEnemies, s.ricochetRadius, s.pierce, s.ricochetCount);
        // Dissolving is passed on only when the shot asks for it; an empty effect address becomes
        // a null template, and the delay is still handed over.
        if (s.disintegrate)
            b->SetDisintegrate(
                true,
                s.disintegrateEffect.Empty()
                    ? nullptr
                    : ObjectTemplate::FromAddress(s.disintegrateEffect.address, "bullet disintegrateEffect"),
                s.disintegrateDelay);
        return true;
    };
    FightHooks::jumpDrop = [](GameObject& drop, bool autoCollect) {
        Collectible* c = drop.GetComponent<Collectible>();
        if (!c) return false;
        c->Jump(autoCollect);
        return true;
    };
    FightHooks::subscribeExternal = [](std::vector<EventSubscription>& into,
                                       std::function<void(Vector3, float)> onExplosion,
                                       std::function<void(Vector3, bool)> onBreak) {
        // Bullets and barrels share one explosion handler, so it is copied into both
        // subscriptions; moving it into the first would leave the second without a dependable
        // handler.
        into.emplace_back(Bullet::OnExplosion, onExplosion);
        into.emplace_back(ExplosiveBarrel::OnExplosion, onExplosion);
        into.emplace_back(Destructible::OnDestructibleDestroyed, onBreak);
    };
    FightHooks::attachToNinja = [](GameObject& ninja) {
        // The check makes repeated calls harmless: a second call finds the component and adds
        // nothing.
        if (!ninja.GetComponent<CombatDeflector>()) ninja.AddComponent<CombatDeflector>();
    };
    FightHooks::attachToGuard = [](GameObject& guard) {
        // As for the ninja, a guard that is attached twice still gets a single dissolver.
        if (!guard.GetComponent<GuardDissolver>()) guard.AddComponent<GuardDissolver>();
    };
    return true;
}();

}  // namespace
}  // namespace vantora::game
