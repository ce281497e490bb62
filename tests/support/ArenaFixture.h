/*
 * Gives a test an empty physics world and helpers that place a floor with walls, opponents, the
 * ninja and bullets in it; nothing is there until the test asks for it. Blows land in a target's
 * public fields, and wins or losses in a counting level host that the world's game context points
 * to, so a test acts, steps time and reads the numbers back. Time moves only through the frame
 * helpers, in fixed steps of 0.02 s.
 */
#pragma once
// A small physical arena for the bullets', pick-ups' and breakables' tests: a floor, optional
// walls, targets that record the damage they take, and the ninja.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/Bullet.h"
#include "game/combat/IDissolvable.h"
#include "game/core/GameContext.h"
#include "game/core/IDamagable.h"
#include "game/core/ILevelHost.h"
#include "game/core/IRagdollHitReceiver.h"
#include "game/player/PlayerController.h"

namespace vantora::game::testing {

// Takes damage and records each blow.
struct Target : Component, IDamagable, IDissolvable, IRagdollHitReceiver {
    // The blow's other two arguments are dropped; a test can check only the amount and the payload
    // flag.
    struct Hit {
        int amount;
        bool payload;
    };
    int hp = 100;
    std::vector<Hit> hits;
    int dissolves = 0;
    // Stays -1 until the first dissolve, then holds the delay of the latest one.
    float dissolveDelay = -1;
    int ragdollHits = 0;
    std::string TypeName() const override { return "Target"; }
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    // There is no floor at zero and no death: a blow of 130 on 100 points leaves -30, and later
    // blows are still recorded.
    void Damage(int amount, Vector3, float, bool payload) override {
        hp -= amount;
        hits.push_back({amount, payload});
    }
    void StartDisintegrate(std::shared_ptr<const ObjectTemplate>, float delay) override {
        ++dissolves;
        dissolveDelay = delay;
    }
    void OnRagdollHit() override { ++ragdollHits; }
};

// Reports a started level from the outset, so code that waits for the start runs at once.
struct CountingLevel : ILevelHost {
    int won = 0, lost = 0;
    bool LevelStarted() const override { return true; }
    void LevelWon() override { ++won; }
    void LevelLost() override { ++lost; }
    void TurnOffControlHint() override {}
};

class ArenaTest : public ::testing::Test {
  protected:
    // Declared before the world so that it is destroyed after it: the game context holds a bare
    // pointer to it.
    CountingLevel level;
    World world;

    void SetUp() override {
        // A fixed seed gives each test the same random sequence, whatever ran before.
        Random::Global().Seed(7);
        // Bounds and explosion listeners are static and would otherwise carry over from an earlier
        // test in the same process.
        Bullet::ClearLevelBounds();
        Bullet::OnExplosion.Clear();
        GameContext::Of(world).levelHost = &level;
    }
    void TearDown() override { Bullet::ClearLevelBounds(); }
    static int L(const char* name) { return Layers::NameToLayer(name); }

    // A 40 x 40 floor; `walls` are extra upright boxes on the "Obstacle" layer.
    void Floor(std::vector<WallBox> walls = {}) {
        GameObject& floor = world.CreateGameObject("floor");
        floor.SetStatic(true);
        // Half extents around a centre at y -0.5 put the top face at y 0, the height the other
        // helpers count from.
        floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}});
        if (walls.empty()) return;
        GameObject& w = world.CreateGameObject("walls");
        w.SetLayer(L("Obstacle"));
        w.SetStatic(true);
        w.AddComponent<StaticWallsCollider>().SetBoxes(std::move(walls));
    }
    // An opponent's hit volume: a trigger capsule on "Enemy" with a recording target.
    Target& Enemy(Vector3 at, const char* name = "enemy") {
        GameObject& g = world.CreateGameObject(name);
        g.SetLayer(L("Enemy"));
        g.GetTransform().SetPosition(at);
        auto& c = g.AddComponent<CapsuleCollider>();
        c.isTrigger = true;
        c.SetRadiusAndHeight(0.4f, 1.8f);
        // With height 1.8 the capsule reaches from the given point up to 1.8 above it, so `at` is
        // where the feet stand.
        c.SetCenter({0, 0.9f, 0});
        return g.AddComponent<Target>();
    }
    PlayerController& Ninja(Vector3 at) {
        // Deferred, so that the controller becomes active only when layer, position, body and
        // capsule are in place.
        GameObject& n = world.CreateGameObjectDeferred("ninja");
        n.SetLayer(L("Player"));
        n.GetTransform().SetPosition(at);
        auto& body = n.AddComponent<Rigidbody>();
        body.constraints = kFreezeRotation;
        // Without gravity the ninja keeps its height even in a test that lays no floor.
        body.useGravity = false;
        n.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
        auto& p = n.AddComponent<PlayerController>();
        world.ActivateDeferred(n);
        return p;
    }
    // A bullet as the pools make it: a kinematic body with a small trigger sphere.
    Bullet& MakeBullet(Vector3 at) {
        GameObject& g = world.CreateGameObject("bullet");
        g.SetLayer(L("Bullet"));
        g.GetTransform().SetPosition(at);
        g.AddComponent<SphereCollider>().isTrigger = true;
        g.GetComponent<SphereCollider>()->SetRadius(0.1f);
        auto& rb = g.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        return g.AddComponent<Bullet>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }
    // Adding 0.5 rounds to the nearest step: 1 s is 50 steps, and 0.035 s, or 1.75 steps, becomes
    // 2.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
};

}  // namespace vantora::game::testing
