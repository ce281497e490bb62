#pragma once
// A headless world stepped at a fixed frame, with tweens, animations and audio, and helpers
// to place a ninja and damageable test bodies.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/IDamagable.h"
#include "game/player/PlayerController.h"

namespace vantora::game::testing {

// Something that can be hurt; records every blow.
struct Dummy : Component, IDamagable {
    int hp = 10;
    int hits = 0;
    Vector3 lastFrom{0};
    float lastForce = 0;
    bool lastPayload = true;
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int value) override { hp = value; }
    void Damage(int amount, Vector3 from, float force, bool customPayload) override {
        hp -= amount;
        ++hits;
        lastFrom = from, lastForce = force, lastPayload = customPayload;
    }
};

class MechanismsTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;

    // Also called again inside a test to start over: the old world goes first.
    void SetUp() override {
        world.reset();
        world = std::make_unique<World>();
        world->AddSystem<TweenSystem>();
        world->AddSystem<AudioSystem>();
    }
    void TearDown() override { world.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // A ninja moved by its transform (no body), at `position`.
    PlayerController& Ninja(const Vector3& position) {
        GameObject& g = world->CreateGameObject("Ninja");
        g.SetLayer(Layers::NameToLayer("Player"));
        g.GetTransform().SetPosition(position);
        return g.AddComponent<PlayerController>();
    }
    // A kinematic body with a box and a Dummy on the same object (or, with `onParent`, the Dummy
    // on a parent of the box's object), at `position`. Returns the object with the box.
    GameObject& DummyBody(const Vector3& position, Dummy** dummy, bool onParent = false) {
        GameObject& root = world->CreateGameObject("Dummy");
        root.GetTransform().SetPosition(position);
        GameObject& part = onParent ? world->CreateGameObject("Limb", &root.GetTransform()) : root;
        Rigidbody& rb = part.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        rb.SetUseGravity(false);
        part.AddComponent<BoxCollider>().SetSize({0.4f, 1.6f, 0.4f});
        *dummy = &root.AddComponent<Dummy>();
        return part;
    }

    std::unique_ptr<World> world;
};

}  // namespace vantora::game::testing
