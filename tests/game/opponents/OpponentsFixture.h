#pragma once
// Shared scaffolding of the opponents tests: a world with a wall grid and a scripted ninja,
// stepped at a fixed frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/opponents/IGuardBody.h"
#include "game/opponents/IVisionQueries.h"
#include "tests/support/SightWorld.h"

namespace vantora::game::testing {

// The ninja as vision reads it; tests move it and flip its flags.
struct ScriptedNinja : IVisionTarget {
    Vector3 position{0, 0, 100};
    bool invisible = false;
    bool gameOver = false;
    bool jammer = false;
    float jammingDistance = 3.0f;
    Vector3 TargetPosition() const override { return position; }
    bool IsInvisible() const override { return invisible; }
    bool IsGameOver() const override { return gameOver; }
    bool IsJammer() const override { return jammer; }
    float JammingDistance() const override { return jammingDistance; }
};

// A guard's body with health, for the dead-body search.
struct TestGuard : Component, IGuardBody {
    int hp = 0;
    int BodyHealthPoints() const override { return hp; }
};

class OpponentsTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        world = std::make_unique<World>();
        world->AddSystem<TweenSystem>();
        sight = SightWorld{};
        ninja = ScriptedNinja{};
        GameContext::Of(*world).visionQueries = &sight;
        GameContext::Of(*world).visionTarget = &ninja;
        Random::Global().Seed(7);
        obstacle = Layers::NameToLayer("Obstacle");
        ignorePlayer = Layers::NameToLayer("Ignore Player");
    }
    void TearDown() override { world.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    // A wall box on the obstacle layer.
    void Wall(const Vector3& center, const Vector3& halfExtents) {
        sight.AddBox(center, halfExtents, obstacle);
    }
    // A mesh filter and renderer with a fan material on `g`, as a cone's view holder.
    static MeshFilter& FanHolder(GameObject& g) {
        MeshFilter& filter = g.AddComponent<MeshFilter>();
        g.AddComponent<MeshRenderer>(std::make_shared<Material>(Material::Shader::FovFan, "fan"));
        return filter;
    }

    std::unique_ptr<World> world;
    SightWorld sight;
    ScriptedNinja ninja;
    int obstacle = 0;
    int ignorePlayer = 0;
};

}  // namespace vantora::game::testing
