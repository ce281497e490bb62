// The boss's intro with its name and the blocked pad, and its death: the order of what it tells
// the level, the slow motion with the camera on the body, and the win after 3 s of real time.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "tests/game/opponents/BossFixture.h"

namespace vantora::game::testing {
namespace {

TEST_F(BossTest, TheIntroShowsItsNameAndKeepsThePadOffUntilFiveSecondsAfterTheStart) {
    SpawnNinja();
    Boss& boss = SpawnBoss();
    CameraController* cam = CameraController::Of(*world);
    ASSERT_NE(cam, nullptr);
    const float normalFov = cam->FieldOfView();
    EXPECT_TRUE(Blocked()) << "from the first frame";
    EXPECT_EQ(level.calls, (std::vector<std::string>{"counter"}));
    StepSeconds(1);
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(boss.IntroRunning());  // nothing happens before the level starts

    boss.OnLevelStarted();
    EXPECT_EQ(cam->FollowingObject(), &boss.GetGameObject());
    StepSeconds(1.4f);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 20.0f);
    EXPECT_FALSE(level.flyingTextShown);
    StepSeconds(0.2f);
    // No contract here, so the name never arrives: the placeholder shows.
    EXPECT_TRUE(level.flyingTextShown);
    EXPECT_EQ(level.flyingText, "- NAME -");
    StepSeconds(2);
    EXPECT_EQ(cam->FollowingObject(), &PlayerController::Of(*world)->GetGameObject());
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), normalFov);
    StepSeconds(0.8f);  // 4.9 s after the start
    EXPECT_TRUE(Blocked());
    StepSeconds(0.2f);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(boss.IntroRunning());
}

TEST_F(BossTest, TheKillingBlowSlowsTimeFollowsTheBodyAndWinsThreeRealSecondsLater) {
    PlayerController& player = SpawnNinja();
    Boss& boss = SpawnBoss();
    StepSeconds(6);  // no intro: the pad stays off, which does not matter here
    CameraController* cam = CameraController::Of(*world);
    std::vector<std::string> order;
    EventSubscription died(Boss::OnEnemyDied, [&](Vector3) {
        order.push_back(boss.IsRagdoll() ? "event after ragdoll" : "event");
    });
    Input::GetInputHandler().Unblocked();

    boss.SetHealthPoints(1);
    const Vector3 here = boss.GetTransform().Position();
    boss.Damage(1, here + Vector3{0, 0, -2}, 30, false);
    EXPECT_EQ(boss.HealthPoints(), 0);
    EXPECT_EQ(boss.CurrentState(), Boss::State::dead);
    EXPECT_TRUE(boss.IsRagdoll());
    EXPECT_EQ(level.calls, (std::vector<std::string>{"counter", "kill"}));
    EXPECT_EQ(order, (std::vector<std::string>{"event"}));
    EXPECT_FALSE(boss.healthPointCanvas->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_EQ(cam->FollowingObject(), &boss.ragdollMains[0]->GetGameObject());
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 15.0f);
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(boss.fieldOfView->Visible());
    // Pushed away from the blow (which came from behind).
    EXPECT_GT(boss.ragdollMains[0]->Velocity().z, 0.0f);

    // Further blows and shots do nothing to a dead boss.
    boss.Damage(1, here, 30, false);
    boss.Shoot();
    EXPECT_EQ(boss.HealthPoints(), 0);

    const float gameStart = Time::GameTime();
    StepSeconds(2.96f);  // real seconds
    EXPECT_EQ(level.won, 0);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_NEAR(Time::GameTime() - gameStart, 0.74f, 0.02f);
    StepSeconds(0.1f);
    EXPECT_EQ(level.won, 1);
    EXPECT_TRUE(player.GameOver());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Blocked());
    StepSeconds(3);
    EXPECT_EQ(level.won, 1);
    EXPECT_EQ(level.calls, (std::vector<std::string>{"counter", "kill", "won"}));
}

}  // namespace
}  // namespace vantora::game::testing
