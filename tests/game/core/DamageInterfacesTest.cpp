/*
 * Checks how a damage or deactivation request finds its receiver. Two small components record what
 * they are handed, and the test sends requests through TryDamage and TryDeactivate to objects with
 * and without such a component. It reads both the returned bool and the recorded state.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/core/Damage.h"
#include "game/core/IRagdollHitReceiver.h"

using namespace vantora;
using namespace vantora::game;

namespace {
struct Victim : Component, IDamagable {
    int hp = 10;
    int lastAmount = 0;
    Vector3 lastFrom{0.0f};
    bool lastPayload = false;
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3 from, float, bool payload) override {
        hp -= amount;
        lastAmount = amount;
        lastFrom = from;
        lastPayload = payload;
    }
};
struct Gate : Component, IDeactivatable {
    bool off = false;
    void Deactivate() override { off = true; }
};
}  // namespace

TEST(DamageInterfaces, FoundOnObjectOrParentAndAbsentDoesNothing) {
    World world;
    GameObject& guard = world.CreateGameObject("guard");
    auto& victim = guard.AddComponent<Victim>();
    GameObject& bone = world.CreateGameObject("bone", &guard.GetTransform());
    GameObject& wall = world.CreateGameObject("wall");

    // The bone has no Victim of its own, so the hit must reach guard's: 10 - 4 leaves 6.
    EXPECT_TRUE(TryDamage(bone, 4, Vector3{1, 0, 2}, 3.0f, true));  // through the parent
    EXPECT_EQ(victim.hp, 6);
    EXPECT_EQ(victim.lastFrom, (Vector3{1, 0, 2}));
    EXPECT_TRUE(victim.lastPayload);
    // This hit builds on the one before, 6 - 1 = 5, so the order of the calls matters.
    EXPECT_TRUE(TryDamage(guard, 1, Vector3{0.0f}, 0.0f, false));
    EXPECT_EQ(victim.HealthPoints(), 5);
    EXPECT_FALSE(TryDamage(wall, 4, Vector3{0.0f}, 0.0f, false));

    GameObject& gate = world.CreateGameObject("gate");
    auto& g = gate.AddComponent<Gate>();
    EXPECT_FALSE(TryDeactivate(wall));
    EXPECT_TRUE(TryDeactivate(gate));
    EXPECT_TRUE(g.off);
}
