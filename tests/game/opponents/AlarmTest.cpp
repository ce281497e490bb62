// The level alarm, its bells, and security cameras with their sweep, jamming and power-off.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "game/core/MaterialAccessorBlinking.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/CircleFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

using State = SecurityCamera::State;

class AlarmTest : public OpponentsTest {
  protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        alarm = &world->CreateGameObject("alarm").AddComponent<AlarmController>();
        started_ = EventSubscription(AlarmController::OnAlarmStarted,
                                     [this](int id, Vector3 p) { starts.emplace_back(id, p); });
        ended_ = EventSubscription(AlarmController::OnAlarmEnded, [this](int id) { ends.push_back(id); });
    }
    void TearDown() override {
        started_.Reset();
        ended_.Reset();
        OpponentsTest::TearDown();
    }
    AlarmBell& Bell() {
        GameObject& g = world->CreateGameObject("bell");
        GameObject& light = world->CreateGameObject("bulb", &g.GetTransform());
        AlarmBell& bell = g.AddComponent<AlarmBell>();
        bell.bulbLight.Reset(&light);
        return bell;
    }

    AlarmController* alarm = nullptr;
    std::vector<std::pair<int, Vector3>> starts;
    std::vector<int> ends;

  private:
    EventSubscription started_, ended_;
};

TEST_F(AlarmTest, WithoutABellNothingHappens) {
    Step();
    alarm->StartAlarm({1, 0, 1});
    EXPECT_EQ(alarm->AmountOfAlarmEvents(), 0);
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(alarm->SirenPlaying());
    EXPECT_EQ(alarm->alarmCount, 0);
}

TEST_F(AlarmTest, OverlappingEventsEachRunTheirFullTime) {
    AlarmBell& bell = Bell();
    Step();
    ASSERT_TRUE(alarm->available);
    EXPECT_FALSE(bell.Ringing());
    EXPECT_FALSE(bell.bulbLight->ActiveSelf());

    int countSeenByHandler = -1;
    EventSubscription peek(AlarmController::OnAlarmStarted,
                           [&](int, Vector3) { countSeenByHandler = alarm->AmountOfAlarmEvents(); });
    alarm->StartAlarm({1, 0, 2});
    EXPECT_EQ(countSeenByHandler, 1);  // handlers already see the new event
    EXPECT_TRUE(alarm->SirenPlaying());
    EXPECT_TRUE(bell.Ringing());
    EXPECT_TRUE(bell.bulbLight->ActiveSelf());

    StepSeconds(5);
    alarm->StartAlarm({3, 0, 4});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].first, 0);
    EXPECT_EQ(starts[1].first, 1);
    EXPECT_EQ(starts[1].second, Vector3(3, 0, 4));
    EXPECT_EQ(alarm->AmountOfAlarmEvents(), 2);

    StepSeconds(14.9f);  // 19.9 s after the first
    EXPECT_EQ(alarm->AmountOfAlarmEvents(), 2);
    StepSeconds(0.2f);  // the first has ended; the second runs on, and so do siren and bell
    EXPECT_EQ(ends, std::vector<int>{0});
    EXPECT_EQ(alarm->AmountOfAlarmEvents(), 1);
    EXPECT_TRUE(alarm->SirenPlaying());
    EXPECT_TRUE(bell.Ringing());

    StepSeconds(5);
    EXPECT_EQ(ends, (std::vector<int>{0, 1}));
    EXPECT_FALSE(alarm->SirenPlaying());
    EXPECT_FALSE(bell.Ringing());
    EXPECT_FALSE(bell.bulbLight->ActiveSelf());
    // Ids keep counting within the level.
    alarm->StartAlarm({0, 0, 0});
    EXPECT_EQ(starts.back().first, 2);
}

TEST_F(AlarmTest, AtMostOneEventEndsPerFrame) {
    Bell();
    Step();
    alarm->StartAlarm({});
    alarm->StartAlarm({});
    StepSeconds(19.98f);
    EXPECT_TRUE(ends.empty());
    Step();
    EXPECT_EQ(ends.size(), 1u);
    Step();
    EXPECT_EQ(ends.size(), 2u);
}

class CameraTest : public AlarmTest {
  protected:
    // A camera at the origin: base up on the wall, vision disc of radius 4 on the floor along +x.
    SecurityCamera& Camera(Vector3 at = {0, 0, 0}, float baseYaw = 90) {
        GameObject& root = world->CreateGameObjectDeferred("camera");
        root.GetTransform().SetPosition(at);
        GameObject& base = world->CreateGameObject("base", &root.GetTransform());
        base.GetTransform().SetLocalPosition({0, 3.61f, 0});
        base.GetTransform().SetYaw(baseYaw);
        GameObject& head = world->CreateGameObject("head", &base.GetTransform());
        GameObject& fovObject = world->CreateGameObject("vision", &base.GetTransform());
        ParticleSystem& fx =
            world->CreateGameObject("jam fx", &root.GetTransform()).AddComponent<ParticleSystem>();
        CircleFOV& fov = fovObject.AddComponent<CircleFOV>();
        fov.viewDistance = 4;
        fov.introScaling = false;
        root.AddComponent<MeshFilter>();
        MeshRenderer& body = root.AddComponent<MeshRenderer>();
        body.SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>(), std::make_shared<Material>()});
        MaterialAccessorBlinking::SetBlinking(body.GetMaterial(2), true);
        SecurityCamera& cam = root.AddComponent<SecurityCamera>();
        cam.cameraAnchor.Reset(&head);
        cam.rotationAnchor.Reset(&base);
        (void)fx;  // found by the camera itself
        cam.cameraRenderer.Reset(&body);
        cam.fieldOfView.Reset(&fov);
        cam.rotationWait = 0.5f;
        world->ActivateDeferred(root);
        return cam;
    }
    float BaseYaw(SecurityCamera& cam) { return cam.rotationAnchor->GetTransform().Yaw(); }
};

TEST_F(CameraTest, TheSweepSwingsHalfTheAngleToEachSide) {
    SecurityCamera& cam = Camera({0, 0, 0}, 90);
    Step();
    // Starts at the right end, swings to the left end over a second, waits, swings back.
    float lo = 1000, hi = -1000;
    for (int i = 0; i < 150; ++i) {
        Step();
        lo = std::min(lo, BaseYaw(cam));
        hi = std::max(hi, BaseYaw(cam));
    }
    EXPECT_NEAR(lo, 90 - 22.5f, 0.5f);
    EXPECT_NEAR(hi, 90 + 22.5f, 0.5f);
    // The vision sits on the floor, fovDistance along the base's x axis.
    EXPECT_EQ(cam.fieldOfView->GetTransform().LocalPosition(), Vector3(5.4f, -3.61f, 0));
    EXPECT_NEAR(cam.fieldOfView->GetTransform().Position().y, 0.0f, 1e-4f);
}

TEST_F(CameraTest, EachAcquisitionRaisesOneAlarmEvent) {
    Bell();
    SecurityCamera& cam = Camera();
    Step();
    const Vector3 spot = cam.fieldOfView->GetTransform().Position();
    ninja.position = spot;
    StepSeconds(0.3f);
    EXPECT_EQ(cam.currentState, State::alarmed);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].second, spot);
    // Staring at the ninja: the sweep is paused and no further events are raised.
    const float yaw = BaseYaw(cam);
    Step(30);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(BaseYaw(cam), yaw);
    // Lost and found again: a second event.
    ninja.position = {0, 0, 50};
    StepSeconds(0.3f);
    EXPECT_EQ(cam.currentState, State::patrolling);
    ninja.position = cam.fieldOfView->GetTransform().Position();
    StepSeconds(0.3f);
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(CameraTest, AJammerSwitchesTheCameraOffWhileNearAndNoStaleSightingSurvives) {
    Bell();
    SecurityCamera& cam = Camera();
    Step();
    // Seen close to the camera (2 units from it, toward its vision): one alarm.
    const Vector3 toward = SafeNormalize(cam.fieldOfView->GetTransform().Position());
    ninja.position = toward * 2.0f;
    StepSeconds(0.3f);
    ASSERT_EQ(cam.currentState, State::alarmed);
    ASSERT_EQ(starts.size(), 1u);
    // The jammer within 3 units jams it: vision gone, effect on.
    ninja.jammer = true;
    Step();
    EXPECT_EQ(cam.currentState, State::jammed);
    EXPECT_FALSE(cam.fieldOfView->GetGameObject().ActiveSelf());
    ASSERT_TRUE(cam.jamEffect);
    EXPECT_TRUE(cam.jamEffect->IsPlaying());
    const float yaw = BaseYaw(cam);
    Step(20);
    EXPECT_EQ(BaseYaw(cam), yaw);
    // Walking away out of sight frees it; the sighting from before the jam raises nothing.
    ninja.position = toward * -6.0f;
    Step();  // (the vision's next search is up to 0.2 s away)
    EXPECT_EQ(cam.currentState, State::patrolling);
    EXPECT_TRUE(cam.fieldOfView->GetGameObject().ActiveSelf());
    EXPECT_FALSE(cam.jamEffect->IsPlaying());
    // The sweep goes on from where it was paused: at most one frame's turn away.
    EXPECT_NE(BaseYaw(cam), yaw);
    EXPECT_LT(std::abs(BaseYaw(cam) - yaw), 1.5f);
    Step(10);
    EXPECT_EQ(cam.currentState, State::patrolling);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(CameraTest, ADeadCameraStaysDead) {
    SecurityCamera& cam = Camera();
    SecurityCamera& other = Camera({20, 0, 0});
    Step();
    cam.Deactivate();
    EXPECT_EQ(cam.currentState, State::dead);
    EXPECT_FALSE(cam.fieldOfView->GetGameObject().ActiveSelf());
    EXPECT_EQ(cam.cameraRenderer->GetMaterial(2)->GetFloat(MaterialAccessorBlinking::kBlinkProperty), 0.0f);
    EXPECT_EQ(other.cameraRenderer->GetMaterial(2)->GetFloat(MaterialAccessorBlinking::kBlinkProperty), 1.0f);
    cam.SetState(State::patrolling);
    SecurityCamera::JamAllCameras(true);
    EXPECT_EQ(cam.currentState, State::dead);
    EXPECT_EQ(other.currentState, State::jammed);
    SecurityCamera::JamAllCameras(false);
    EXPECT_EQ(cam.currentState, State::dead);
    EXPECT_EQ(other.currentState, State::patrolling);
    // The head turns down over a second, then holds.
    Step(60);
    const Quaternion head = cam.cameraAnchor->GetTransform().Rotation();
    Step(10);
    EXPECT_EQ(cam.cameraAnchor->GetTransform().Rotation(), head);
    ninja.position = cam.GetTransform().Position() + Vector3(5.4f, 0, 0);
    Step(5);
    EXPECT_EQ(cam.currentState, State::dead);
}

}  // namespace
}  // namespace vantora::game::testing
