// The ninja's aiming: weight and target easing, the target's start height, the goals handed to the
// animator's inverse-kinematics pass, and the combat step turning the aim on and off.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Model.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/core/IDamagable.h"
#include "game/player/IKController.h"
#include "game/player/PlayerCombat.h"

namespace vantora::game::testing {
namespace {

constexpr float kFrame = 0.02f;

// The first object named `name` at or below `t`.
Transform* FindBelow(Transform& t, const std::string& name) {
    if (t.GetGameObject().Name() == name) return &t;
    for (Transform* c : t.Children())
        if (Transform* f = FindBelow(*c, name)) return f;
    return nullptr;
}

// A target on "Enemy" with health, as the combat step finds guards.
struct Target : Component, IDamagable {
    int hp = 3;
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3, float, bool) override { hp -= amount; }
};

class IKControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { world = std::make_unique<World>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kFrame);
    }
    // A controller on a bare object (no animator) with an aim target at local height 1.1.
    IKController& Bare() {
        GameObject& g = world->CreateGameObjectDeferred("visuals");
        GameObject& t = world->CreateGameObject("IKTarget", &g.GetTransform());
        t.GetTransform().SetLocalPosition({0, 1.1f, 0.6f});
        IKController& ik = g.AddComponent<IKController>();
        ik.target.Reset(&t);
        world->ActivateDeferred(g);
        return ik;
    }
    // A controller on the ninja's built model, below `parent`.
    IKController& OnModel(Transform* parent = nullptr) {
        GameObject& g = world->CreateGameObjectDeferred("NinjaModel", parent);
        g.AddComponent<Model>().model = "ninja";
        IKController& ik = g.AddComponent<IKController>();
        world->ActivateDeferred(g);
        return ik;
    }

    std::unique_ptr<World> world;
};

TEST_F(IKControllerTest, WeightEasesOverATenthOfASecondOrIsSetAtOnce) {
    IKController& ik = Bare();
    ASSERT_FLOAT_EQ(ik.IKweight, 1.0f);
    ik.SetIKWeight(0.0f, false);
    Step(2);
    EXPECT_GT(ik.IKweight, 0.0f);
    EXPECT_LT(ik.IKweight, 1.0f);
    const float partWay = ik.IKweight;
    // Asking again for where it is heading does not start the ease over.
    ik.SetIKWeight(0.0f, false);
    Step();
    EXPECT_LT(ik.IKweight, partWay);
    Step(2);
    EXPECT_FLOAT_EQ(ik.IKweight, 0.0f) << "done after 0.1 s";
    ik.SetIKWeight(1.0f, true);
    EXPECT_FLOAT_EQ(ik.IKweight, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(ik.IKweight, 1.0f);
}

TEST_F(IKControllerTest, TheCurrentWeightAgainDoesNothingAndStopsAnEaseAway) {
    IKController& ik = Bare();
    ik.IKweight = 0.5f;
    ik.SetIKWeight(0.5f, false);
    EXPECT_FLOAT_EQ(ik.WeightGoal(), 0.5f);
    Step(10);
    EXPECT_FLOAT_EQ(ik.IKweight, 0.5f);
    // Off and on again within one frame (the aim lost and found): the weight stays.
    ik.SetIKWeight(0.0f, false);
    ik.SetIKWeight(0.5f, false);
    Step(10);
    EXPECT_FLOAT_EQ(ik.IKweight, 0.5f);
}

TEST_F(IKControllerTest, TheTargetGoesToThePointRaisedByItsStartHeight) {
    IKController& ik = Bare();
    EXPECT_FLOAT_EQ(ik.TargetStartHeight(), 1.1f);
    Transform& t = ik.Target()->GetTransform();
    ik.SetTargetPosition({3, 0.5f, 4}, true);
    EXPECT_NEAR(glm::distance(t.Position(), Vector3(3, 1.6f, 4)), 0.0f, 1e-5f);

    const Vector3 from = t.Position();
    const Vector3 goal{-1, 1.1f, 2};
    ik.SetTargetPosition({-1, 0, 2}, false);
    EXPECT_EQ(t.Position(), from) << "eased, not placed";
    Step(2);
    const float left = glm::distance(t.Position(), goal);
    EXPECT_GT(left, 0.01f);
    EXPECT_LT(left, glm::distance(from, goal));
    // The goal moves on the way (the guard walks): the move ends there, still 0.1 s after it set off.
    const Vector3 moved{-2, 1.1f, 2};
    ik.SetTargetPosition({-2, 0, 2}, false);
    Step(3);
    EXPECT_NEAR(glm::distance(t.Position(), moved), 0.0f, 1e-5f);

    // Another target brings its own height.
    GameObject& other = world->CreateGameObject("other");
    other.GetTransform().SetLocalPosition({0, 0.4f, 0});
    ik.SetTarget(&other);
    ik.SetTargetPosition({1, 0, 1}, true);
    EXPECT_NEAR(other.GetTransform().Position().y, 0.4f, 1e-6f);
}

TEST_F(IKControllerTest, TheAimingPassAimsHeadAndHandsAndTheArmReaches) {
    for (bool singleHand : {true, false}) {
        SetUp();
        IKController& ik = OnModel();
        Animator* animator = ik.animator.Get();
        ASSERT_NE(animator, nullptr) << "the built model gets the ninja's animation set";
        ik.singleHand = singleHand;
        GameObject& grip = world->CreateGameObject("LeftHand");
        grip.GetTransform().SetPosition({0.3f, 1.2f, 0.6f});
        ik.weaponLeftTransform.Reset(&grip);
        ik.SetTargetPosition({1.5f, 0, 2}, true);
        Transform* hand = FindBelow(ik.GetTransform(), "Hand.R");
        ASSERT_NE(hand, nullptr);
        const Vector3 aim = ik.Target()->GetTransform().Position();

        ik.SetIKWeight(0.0f, true);
        Step();
        const float restDistance = glm::distance(hand->Position(), aim);
        EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);

        ik.SetIKWeight(0.8f, true);
        Step();
        EXPECT_FLOAT_EQ(animator->GetLookAtWeight(), 0.8f);
        EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.8f);
        EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), singleHand ? 0.0f : 0.8f)
            << "single hand " << singleHand;
        EXPECT_LT(glm::distance(hand->Position(), aim), restDistance - 0.1f) << "the right arm reaches out";
        // Without a grip the left hand is left to the animation.
        ik.weaponLeftTransform.Reset();
        Step();
        EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    }
}

TEST_F(IKControllerTest, TheCombatStepAimsARangedWeaponAtALivingTargetOnly) {
    struct Case {
        Weapon::Type type;
        bool oneHand;
    };
    for (const Case& c : {Case{Weapon::Type::ranged, true}, Case{Weapon::Type::ranged, false},
                          Case{Weapon::Type::melee, true}}) {
        SetUp();
        GameObject& ninja = world->CreateGameObject("ninja");
        ninja.SetLayer(Layers::NameToLayer("Player"));
        IKController& ik = OnModel(&ninja.GetTransform());
        PlayerCombat& combat = ninja.AddComponent<PlayerCombat>();
        Weapon w;
        w.type = c.type;
        w.oneHand = c.oneHand;
        w.attackRadius = 6;
        w.attackDelay = 0.2f;
        w.cooldown = 0.5f;
        combat.EquipWeapon(w);
        EXPECT_EQ(ik.singleHand, c.oneHand);
        EXPECT_FLOAT_EQ(ik.IKweight, 0.0f) << "a new weapon starts unaimed";

        GameObject& guard = world->CreateGameObject("guard");
        guard.SetLayer(Layers::NameToLayer("Enemy"));
        guard.GetTransform().SetPosition({2, 0, 3});
        guard.AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
        Target& target = guard.AddComponent<Target>();
        Step(8);
        const bool ranged = c.type == Weapon::Type::ranged;
        EXPECT_EQ(combat.FocusingEnemy(), &guard);
        EXPECT_FLOAT_EQ(ik.IKweight, ranged ? 1.0f : 0.0f);
        if (ranged) {
            const Vector3 aim = ik.Target()->GetTransform().Position();
            EXPECT_NEAR(glm::distance(aim, Vector3(2, ik.TargetStartHeight(), 3)), 0.0f, 1e-3f);
        }
        target.hp = 0;
        Step(8);
        EXPECT_FLOAT_EQ(ik.IKweight, 0.0f) << "a fallen target is not aimed at";
    }
}

}  // namespace
}  // namespace vantora::game::testing
