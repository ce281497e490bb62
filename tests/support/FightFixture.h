#pragma once
// A small fight arena: a world with walls, a ninja that fights, pools whose bullets and coins
// record what they were told, and guards made of a collider plus a damage recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/combat/ICollectibleDrop.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ShotSettings.h"
#include "game/core/IDamagable.h"
#include "game/player/PlayerCombat.h"

namespace vantora::game::testing {

// A bullet that keeps every shot it was handed, with the fixture's clock.
struct RecordingShot : Component, IShotReceiver {
    static inline std::vector<ShotSettings>* log = nullptr;
    void SetShot(const ShotSettings& s) override {
        last = s;
        if (log) log->push_back(s);
    }
    ShotSettings last;
};

// A coin or key that counts its jumps.
struct RecordingDrop : Component, ICollectibleDrop {
    void Jump(bool autoCollect) override {
        ++jumps;
        autoCollected = autoCollect;
    }
    int jumps = 0;
    bool autoCollected = false;
};

// A target on the "Enemy" layer that is not a guard (as the boss is not): records hits.
struct Dummy : Component, IDamagable {
    int hp = 100;
    std::vector<float> hitTimes;
    float* clock = nullptr;
    std::vector<bool> payloads;
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3, float, bool payload) override {
        hp -= amount;
        hitTimes.push_back(clock ? *clock : 0.0f);
        payloads.push_back(payload);
    }
};

// The ninja as vision and combat read it.
struct Ninja : IVisionTarget {
    Vector3 position{0.0f};
    bool invisible = false;
    Vector3 TargetPosition() const override { return position; }
    bool IsInvisible() const override { return invisible; }
    bool IsGameOver() const override { return false; }
    bool IsJammer() const override { return false; }
    float JammingDistance() const override { return 0; }
};

class FightTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;
    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world->Step(kFrame);
            clock += kFrame;
        }
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
    // A wall box on "Obstacle".
    void Wall(Vector3 center, Vector3 half);
    // A dummy target with a box collider on "Enemy" at `at`.
    Dummy& AddDummy(Vector3 at, const std::string& name = "dummy");
    // The ninja at the origin facing +Z, fighting with `w`.
    PlayerCombat& AddNinja(const Weapon& w);

    std::unique_ptr<World> world;
    Ninja ninja;
    std::vector<ShotSettings> shots;
    float clock = 0;
    GameObject* walls = nullptr;
    std::vector<WallBox> wallBoxes;
};

// Weapons used by the tests: a quick-striking sword and a pistol.
Weapon Sword();
Weapon Pistol();

}  // namespace vantora::game::testing
