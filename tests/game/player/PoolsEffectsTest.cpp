/*
 * Exercises copy reuse in the pools and the effect manager, and the timed switch-off, with bare
 * objects built in code instead of assets. For the pools the active flag decides: a switched-off
 * copy is free to be handed out again, an active one is in use. Effects add time, so their tests
 * step the world in 0.1 s frames and hold handles, which go stale once a copy has a new owner or
 * is gone. Templates are told apart by identity, not by name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/EffectManager.h"
#include "game/player/TurnOffAfterTime.h"

using namespace vantora;
using namespace vantora::game;

namespace {
// Each call yields a new template object, so two calls with one name give two distinct templates;
// the identity tests rely on this. The lambda keeps its own copy of the name because it runs after
// this call has returned.
std::shared_ptr<const ObjectTemplate> MakeTemplate(const std::string& name) {
    return std::make_shared<ObjectTemplate>(name, [name](World& w, Transform* parent) -> GameObject* {
        return &w.CreateGameObject(name, parent);
    });
}

// Creates the object deferred so that key and template are set before activation. The pool can be
// found under its key as soon as this returns, without a world step.
template <typename P>
P& MakePool(World& world, const std::string& key, std::shared_ptr<const ObjectTemplate> t) {
    GameObject& g = world.CreateGameObjectDeferred(key);
    auto& pool = g.AddComponent<P>();
    pool.key = key;
    pool.objectReference = std::move(t);
    world.ActivateDeferred(g);
    return pool;
}
}  // namespace

TEST(Pools, GrowOnDemandAndHandBackSwitchedOffCopies) {
    World world;
    auto& pool = MakePool<DedicatedObjectPooler>(world, "BulletPool", MakeTemplate("Bullet"));
    ASSERT_EQ(DedicatedObjectPooler::GetPoolerByString("BulletPool"), &pool);
    ASSERT_NE(world.Find("Pool(BulletPool)"), nullptr);

    pool.PrePoolObject(3, false);
    GameObject* a = pool.GetObject(true, true);
    GameObject* b = pool.GetObject(true, true);
    GameObject* c = pool.GetObject(true, true);
    EXPECT_EQ(pool.PooledObjects().size(), 3u) << "three flying bullets came from the pre-fill";
    GameObject* d = pool.GetObject(true, true);
    EXPECT_EQ(pool.PooledObjects().size(), 4u) << "a fourth is made when all are in use";
    EXPECT_TRUE(d->ActiveSelf());
    EXPECT_EQ(&d->GetTransform().Parent()->GetGameObject(), world.Find("Pool(BulletPool)"));
    b->SetActive(false);  // a bullet lands
    EXPECT_EQ(pool.GetObject(true, true), b);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(pool.GetObject(false, true), a) << "any state: the first copy";
    (void)c;

    world.Destroy(*c);  // a copy destroyed elsewhere is forgotten, not handed out
    world.Step(0.02f);
    // With c gone, a, b and d remain; b and d are still active, so a is the one free copy and the
    // count stays at 3.
    a->SetActive(false);
    EXPECT_EQ(pool.GetObject(true, true), a);
    EXPECT_EQ(pool.PooledObjects().size(), 3u);

    // The pool map is static and would outlive this world, so a destroyed pool has to take its own
    // key out.
    world.Destroy(pool.GetGameObject());
    world.Step(0.02f);
    EXPECT_TRUE(DedicatedObjectPooler::Pools().find("BulletPool") == DedicatedObjectPooler::Pools().end());
}

TEST(Pools, DuplicateKeyKeepsTheFirstAndMissingKeyIsNull) {
    World world;
    auto& first = MakePool<DedicatedObjectPooler>(world, "CoinPool", MakeTemplate("Coin"));
    auto& second = MakePool<DedicatedObjectPooler>(world, "CoinPool", MakeTemplate("Coin"));
    EXPECT_EQ(DedicatedObjectPooler::GetPoolerByString("CoinPool"), &first);
    world.Destroy(second.GetGameObject());
    world.Step(0.02f);
    EXPECT_EQ(DedicatedObjectPooler::GetPoolerByString("CoinPool"), &first)
        << "the refused pool removes nothing";
    EXPECT_EQ(DedicatedObjectPooler::GetPoolerByString("NoSuchPool"), nullptr);
}

TEST(Pools, MultiPoolReusesInactiveCopiesPerTemplate) {
    World world;
    auto standard = MakeTemplate("Bullet");
    auto& pool = MakePool<DedicatedMultiPooler>(world, "CustomBulletPool", standard);
    ASSERT_NE(world.Find("Multi Pool(CustomBulletPool)"), nullptr);
    auto arrow = MakeTemplate("Arrow");
    auto sameName = MakeTemplate("Arrow");  // another template that happens to share the name

    GameObject* a1 = pool.GetObject(arrow, true, true);
    GameObject* a2 = pool.GetObject(arrow, true, true);
    EXPECT_NE(a1, a2);
    a1->SetActive(false);
    // a1 is free at this point and has the right name, so this call would return it if the pool
    // matched by name.
    EXPECT_EQ(pool.GetObject(sameName, true, true)->Name(), "Arrow");
    EXPECT_EQ(pool.CopiesOf(sameName.get()), 1) << "a same-named template gets its own copy";
    EXPECT_FALSE(a1->ActiveSelf());
    EXPECT_EQ(pool.GetObject(arrow, true, true), a1) << "the switched-off copy comes back";
    EXPECT_EQ(pool.CopiesOf(arrow.get()), 2);

    // Pre-filling adds copies instead of topping up: 2 existing plus 2 makes 4. Without a template
    // argument the pool's own objectReference is used, hence the 1 copy of standard below.
    pool.PrePoolObject(2, arrow, false);
    EXPECT_EQ(pool.CopiesOf(arrow.get()), 4);
    pool.PrePoolObject(1, false);
    EXPECT_EQ(pool.CopiesOf(standard.get()), 1);
    EXPECT_EQ(pool.GetObject(arrow, false, true), a1) << "any state: the first copy of that template";
}

namespace {
// Member order matters: the manager object and the effect manager are built inside the world, so
// world has to be declared, and thus constructed, first.
struct EffectFixture : ::testing::Test {
    World world;
    GameObject& managerObject = world.CreateGameObject("effects");
    EffectManager& fx = managerObject.AddComponent<EffectManager>();
    std::shared_ptr<const ObjectTemplate> spark = MakeTemplate("Spark");
    EffectHandle Create(float duration, std::shared_ptr<const ObjectTemplate> t = nullptr) {
        return fx.CreateEffect(t ? t : spark, Vector3{1, 0, 1}, Quaternion{1, 0, 0, 0}, Vector3{1}, duration);
    }
    // Steps whole frames; the small margin keeps float rounding in t from adding an extra one, so
    // Run(1.0f) gives 10 steps of 0.1 s.
    void Run(float seconds, float frame = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) world.Step(frame);
    }
};
}  // namespace

TEST_F(EffectFixture, LifetimeReuseWithinThreeSecondsThenDestroyed) {
    world.Step(0.1f);
    ASSERT_EQ(EffectManager::Of(world), &fx);
    ASSERT_NE(world.Find("Effect Pool"), nullptr);
    const EffectHandle e1 = Create(1.0f);
    const EffectHandle e2 = Create(1.0f);
    GameObject* c1 = fx.EffectObject(e1);
    EXPECT_NE(c1, fx.EffectObject(e2)) << "two requests within the duration: two copies";
    Run(1.0f);
    EXPECT_TRUE(c1->ActiveSelf());
    // The ten steps so far only bring the effect to its 1 s duration; hiding happens on this
    // eleventh one.
    world.Step(0.1f);
    EXPECT_FALSE(c1->ActiveSelf()) << "finished and hidden";
    Run(2.0f);
    const EffectHandle e3 = Create(1.0f);
    EXPECT_EQ(fx.EffectObject(e3), c1) << "2 s after finishing the first copy is reused";
    EXPECT_TRUE(c1->ActiveSelf());
    EXPECT_EQ(fx.Get(e1), nullptr) << "the old owner's handle is refused";
    EXPECT_FALSE(fx.MoveEffect(e1, Vector3{9, 9, 9}));
    fx.StopEffect(e1);
    EXPECT_GT(fx.Get(e3)->duration, 0.0f) << "a stale stop does not stop the new owner's effect";
    EXPECT_TRUE(fx.MoveEffect(e3, Vector3{2, 0, 2}));
    EXPECT_EQ(c1->GetTransform().Position(), (Vector3{2, 0, 2}));

    // The second copy is not reused and goes 3 s after it finished.
    Run(1.5f);
    // e2 finished together with e1, so 2 s plus 1.5 s puts its copy past the 3 s limit. The copy
    // now owned by e3 finished about 0.4 s ago and is the one entry left, until another 4.5 s
    // removes it too.
    EXPECT_EQ(fx.Get(e2), nullptr);
    EXPECT_EQ(fx.EntryCount(), 1);
    Run(4.5f);
    EXPECT_EQ(fx.EntryCount(), 0);
    EXPECT_EQ(world.Find("Spark"), nullptr);
    const EffectHandle e4 = Create(1.0f);
    EXPECT_NE(fx.EffectObject(e4), nullptr) << "after that a request makes a new copy";
}

TEST_F(EffectFixture, KeyedByTemplateIdentityStopHideAndDrift) {
    world.Step(0.1f);
    auto otherSpark = MakeTemplate("Spark");  // same name, other template
    const EffectHandle a = Create(0.1f);
    world.Step(0.1f);
    world.Step(0.1f);
    GameObject* copyA = fx.EffectObject(a);
    EXPECT_FALSE(copyA->ActiveSelf());
    const EffectHandle b = Create(1.0f, otherSpark);
    EXPECT_NE(fx.EffectObject(b), copyA) << "a same-named template does not take the other's copy";

    fx.StopEffect(b);
    world.Step(0.1f);
    EXPECT_FALSE(fx.EffectObject(b)->ActiveSelf()) << "stopped: hidden at the next update";

    const EffectHandle c = Create(1.0f);
    EXPECT_EQ(fx.EffectObject(c), copyA) << "the finished copy of the same template is reused";
    fx.HideEffect(c);
    EXPECT_FALSE(fx.EffectObject(c)->ActiveSelf());
    fx.ShowEffect(c);
    EXPECT_TRUE(fx.EffectObject(c)->ActiveSelf());
    fx.UpdateEffect(c, Vector3{0.0f}, Quaternion{1, 0, 0, 0}, Vector3{2}, 0.5f);
    // A speed of 2 units per second along x moves the copy from 0 to 0.2 in one 0.1 s frame, well
    // within the 0.5 s duration set above.
    fx.TranslateEffectAutomatically(c, Vector3{1, 0, 0}, 2.0f);
    world.Step(0.1f);
    EXPECT_NEAR(fx.EffectObject(c)->GetTransform().Position().x, 0.2f, 1e-5f);
    EXPECT_EQ(fx.EffectObject(c)->GetTransform().LocalScale(), Vector3{2});

    // A copy destroyed by someone else (the object it hung on) drops its entry.
    world.Destroy(*fx.EffectObject(c));
    world.Step(0.1f);
    EXPECT_EQ(fx.Get(c), nullptr);
    EXPECT_FALSE(fx.MoveEffect(c, Vector3{0.0f}));
}

TEST_F(EffectFixture, FinishedEffectClearsItsParticles) {
    world.Step(0.1f);
    auto burst = std::make_shared<ObjectTemplate>("Burst", [](World& w, Transform* parent) -> GameObject* {
        GameObject& g = w.CreateGameObject("Burst", parent);
        w.CreateGameObject("sparks", &g.GetTransform())
            .AddComponent<ParticleSystem>(ParticlePresets::Sparks());
        return &g;
    });
    const EffectHandle e = Create(0.2f, burst);
    ParticleSystem* ps = fx.EffectObject(e)->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ps->Play();
    EXPECT_GT(ps->ParticleCount(), 0);
    // The 0.2 s effect is hidden on the third of these four steps. Its entry is still inside the 3
    // s reuse window, so the handle resolves for the checks.
    Run(0.4f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(fx.EffectObject(e)->ActiveSelf());
}

TEST_F(EffectFixture, SecondManagerRemovesItself) {
    // A handle turns false when its object is destroyed, whereas a plain pointer would dangle and
    // could not be tested.
    Handle<GameObject> other(&world.CreateGameObject("effects 2"));
    other->AddComponent<EffectManager>();
    world.Step(0.1f);
    EXPECT_EQ(EffectManager::Of(world), &fx);
    EXPECT_FALSE(other) << "the newcomer destroyed itself";
}

TEST(TurnOffAfterTime, SwitchOffEndsTheWaitAndASwitchOnStartsAnew) {
    World world;
    GameObject& g = world.CreateGameObject("coin");
    g.AddComponent<TurnOffAfterTime>().delay = 1.0f;
    auto run = [&](float s) {
        for (int i = 0; i < static_cast<int>(s / 0.1f + 0.5f); ++i) world.Step(0.1f);
    };
    run(0.5f);
    g.SetActive(false);  // its user switched it off
    run(0.1f);
    g.SetActive(true);
    // 0.5 s before the switch-off plus 0.9 s now makes 1.4 s, so an old wait still counting would
    // have fired already.
    run(0.9f);
    EXPECT_TRUE(g.ActiveSelf()) << "the first wait ended with the switch-off";
    run(0.2f);
    EXPECT_FALSE(g.ActiveSelf()) << "1 s after the second switch-on";
}
