#include "tests/support/FightFixture.h"

#include "engine/core/Random.h"
#include "engine/scene/Layers.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"

namespace vantora::game::testing {

namespace {
// The builder captures the name and the flag by value because the pool may run it long after this
// call has returned. It hands back a plain pointer; the world owns the object.
std::shared_ptr<const ObjectTemplate> Template(const std::string& name, bool shot) {
    return std::make_shared<ObjectTemplate>(name, [name, shot](World& w, Transform* parent) -> GameObject* {
        GameObject& g = w.CreateGameObject(name, parent);
        if (shot)
            g.AddComponent<RecordingShot>();
        else
            g.AddComponent<RecordingDrop>();
        return &g;
    });
}

void Pool(World& world, const std::string& key, std::shared_ptr<const ObjectTemplate> t) {
    // Deferred, so that the pool has its key and template before it becomes active.
    GameObject& g = world.CreateGameObjectDeferred(key);
    auto& pool = g.AddComponent<DedicatedObjectPooler>();
    pool.key = key;
    pool.objectReference = std::move(t);
    world.ActivateDeferred(g);
}
}  // namespace

void FightTest::SetUp() {
    world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    Random::Global().Seed(3);
    ninja = Ninja{};
    // This target is the fixture's own member, separate from the object that AddNinja creates;
    // adding that one does not change what is seen.
    GameContext::Of(*world).visionTarget = &ninja;
    shots.clear();
    RecordingShot::log = &shots;
    Pool(*world, "BulletPool", Template("Bullet", true));
    Pool(*world, "CoinPool", Template("Coin", false));
    walls = &world->CreateGameObject("walls");
    walls->SetLayer(Layers::NameToLayer("Obstacle"));
    walls->SetStatic(true);
    // Starts without boxes; Wall fills it later.
    walls->AddComponent<StaticWallsCollider>();
}

void FightTest::TearDown() {
    // The world goes first, while the log pointer still stands, so shots destroyed with it do not
    // meet a null log.
    world.reset();
    RecordingShot::log = nullptr;
}

void FightTest::Wall(Vector3 center, Vector3 half) {
    // SetBoxes is given the whole list each time, so walls added earlier stay. The 0 is the yaw:
    // these walls are not turned.
    wallBoxes.push_back({center, half, 0});
    walls->GetComponent<StaticWallsCollider>()->SetBoxes(wallBoxes);
}

Dummy& FightTest::AddDummy(Vector3 at, const std::string& name) {
    GameObject& g = world->CreateGameObject(name);
    g.SetLayer(Layers::NameToLayer("Enemy"));
    g.GetTransform().SetPosition(at);
    g.AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
    Dummy& d = g.AddComponent<Dummy>();
    // Shares the fixture's clock by pointer, so the dummy sees each later change to it.
    d.clock = &clock;
    return d;
}

PlayerCombat& FightTest::AddNinja(const Weapon& w) {
    GameObject& g = world->CreateGameObject("ninja");
    g.SetLayer(Layers::NameToLayer("Player"));
    PlayerCombat& c = g.AddComponent<PlayerCombat>();
    c.EquipWeapon(w);
    return c;
}

// The quick attack's cooldown is a fifth of the full one, 0.2 against 1, so a test can tell which
// of the two applied.
Weapon Sword() {
    Weapon w;
    w.type = Weapon::Type::melee;
    w.attackRadius = 2;
    w.attackDamage = 1;
    w.attackForce = 10;
    w.attackDelay = 0.1f;
    w.cooldown = 1;
    w.hasQuickAttack = true;
    w.quickAttackCooldown = 0.2f;
    return w;
}

// The delay of 0.2 is shorter than the cooldown of 0.5, and a burst of 1 means one bullet for each
// attack.
Weapon Pistol() {
    Weapon w;
    w.type = Weapon::Type::ranged;
    w.attackRadius = 6;
    w.attackDamage = 1;
    w.attackForce = 20;
    w.attackDelay = 0.2f;
    w.cooldown = 0.5f;
    w.bulletSpeed = 10;
    w.bulletBurst = 1;
    return w;
}

}  // namespace vantora::game::testing
