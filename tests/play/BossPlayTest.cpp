// The harbour master's level played headless from its start: the intro shows the boss's name,
// the ninja cuts the boss down at each of its stations, and the level is won once, 3 s of real
// time after the killing blow.
#include "tests/support/PlayRig.h"

#include "engine/scene/Time.h"
#include "game/combat/CameraController.h"
#include "game/opponents/Boss.h"
#include "game/persistence/SaveState.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class BossPlay : public PlayTest {};

Boss* FindBoss(World& world) {
    GameObject* g = world.Find("HarbourMaster");
    return g ? g->GetComponent<Boss>() : nullptr;
}

}  // namespace

TEST_F(BossPlay, TheNinjaCutsTheHarbourMasterDownAtEachStationAndTheLevelIsWonOnce) {
    // The saved position is the boss fight that closes the first harbour contract.
    SaveState save;  // the record the next game starts from
    save.Current().currentWorld = 1;
    save.Current().currentContract = 0;
    save.Current().currentSubLevel = 4;
    save.Save(false, false);
    PlayRig rig;
    // The start screen (with the contract panel) waits for a tap.
    ASSERT_TRUE(rig.Frames(600, [] { return PlayRig::Level() && PlayRig::Level()->StartSequenceDone(); }));
    rig.Tap();
    ASSERT_TRUE(rig.StartLevel());
    ASSERT_EQ(rig.gameManager->CurrentSceneAddress(), "levels/w1-5");
    Boss* boss = FindBoss(rig.GetWorld());
    ASSERT_NE(boss, nullptr);
    CameraController* cam = CameraController::Of(rig.GetWorld());
    ASSERT_NE(cam, nullptr);

    // The intro: the camera closes in on the boss and its name shows; the pad is off.
    rig.Frames(60);
    EXPECT_EQ(cam->FollowingObject(), &boss->GetGameObject());
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 20.0f);
    rig.Frames(60);
    ASSERT_NE(rig.Level()->hud.flyingText.Get(), nullptr);
    EXPECT_TRUE(rig.Level()->hud.flyingText->GetGameObject().ActiveSelf());
    EXPECT_EQ(rig.Level()->hud.flyingText->GetText(), "Harbour boss Draven");  // the contract's target
    ASSERT_TRUE(rig.Frames(4 * 60, [&] { return !boss->IntroRunning(); }));
    EXPECT_EQ(cam->FollowingObject(), &rig.Ninja()->GetGameObject());
    EXPECT_FALSE(rig.Level()->hud.flyingText->GetGameObject().ActiveSelf());

    // Chase it along the navigation mesh: each blow that does not kill sends it running to the
    // next station, where the chase goes on.
    std::vector<int> healthSeen{boss->HealthPoints()};
    bool ranAfterEveryHit = true, pipsMatched = true;
    int replan = 0;
    const bool killed = rig.Frames(90 * 60, [&] {
        if (boss->HealthPoints() != healthSeen.back()) {
            healthSeen.push_back(boss->HealthPoints());
            if (boss->HealthPoints() > 0) {
                ranAfterEveryHit = ranAfterEveryHit && boss->CurrentState() == Boss::State::running;
                int shown = 0;
                for (const auto& pip : boss->HealthPips()) shown += pip.Get() && pip->ActiveSelf();
                pipsMatched = pipsMatched && shown == boss->HealthPoints();
            }
        }
        if (boss->HealthPoints() <= 0 || rig.LevelEnded()) return true;
        if (replan-- <= 0) {
            rig.PlanTo(boss->GetTransform().Position());
            replan = 15;
        }
        const Vector3 to = boss->GetTransform().Position() - rig.Ninja()->Position();
        // Close by it presses on (a ninja standing still is hidden and does not strike).
        const float gap = std::hypot(to.x, to.z);
        if (gap < 1.5f)
            rig.stick->value = Vector2{to.x, to.z} / std::max(gap, 1e-3f);
        else
            rig.SteerAlongPath(0.9f);
        return false;
    });
    rig.stick->value = {0, 0};
    ASSERT_TRUE(killed) << "the boss was not killed; health " << boss->HealthPoints() << ", ninja "
                        << rig.Ninja()->HealthPoints();
    EXPECT_EQ(healthSeen, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(ranAfterEveryHit);
    EXPECT_TRUE(pipsMatched) << "a pip per health point left";
    EXPECT_EQ(boss->CurrentState(), Boss::State::dead);
    EXPECT_EQ(boss->currentBehaviour, 2);
    EXPECT_GT(rig.Ninja()->HealthPoints(), 0);

    // Slow motion with the camera on the body, then the win after 3 s of real time.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_EQ(cam->FollowingObject(), &boss->ragdollMains[0]->GetGameObject());
    const int diedAt = rig.frame;
    ASSERT_TRUE(rig.Frames(5 * 60, [&] { return rig.Sent("level_completed") > 0; }));
    const int frames = rig.frame - diedAt;
    EXPECT_GE(frames, 3 * 60 - 1);
    EXPECT_LE(frames, 3 * 60 + 2);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    rig.Frames(2 * 60);
    EXPECT_EQ(rig.Sent("level_completed"), 1);
    EXPECT_EQ(rig.Sent("level_lost"), 0);
    EXPECT_EQ(rig.Level()->hud.amountOfKilledEnemies, 1);
    std::printf("boss killed on frame %d with the ninja at health %d\n", diedAt, rig.Ninja()->HealthPoints());
}
