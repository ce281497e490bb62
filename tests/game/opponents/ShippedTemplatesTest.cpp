// The shipped guard, camera, alarm and bell templates, instantiated and played headless.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/SectorFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

class ShippedTemplatesTest : public OpponentsTest {
  protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        // A 40 m floor for the guards' navigation mesh.
        const std::vector<WallBox> floor{{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}};
        ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(floor, NavMeshBuildSettings{}));
    }
    GameObject* Spawn(const char* address, Vector3 at) {
        GameObject* g = db.Instantiate(address, nullptr, *world);
        EXPECT_NE(g, nullptr) << address << ": " << db.Problems().ToString();
        if (g) g->GetTransform().SetPosition(at);
        return g;
    }
    AssetDatabase db{VANTORA_SOURCE_DIR "/assets"};
};

TEST_F(ShippedTemplatesTest, APatrollingGuardAndASweepingCameraRaiseTheAlarmOnTheNinja) {
    ASSERT_NE(Spawn("templates/opponents/alarm", {0, 0, 0}), nullptr);
    GameObject* bell = Spawn("templates/opponents/bell", {0, 0, -5});
    GameObject* guard = Spawn("templates/opponents/guard", {0, 0, 0});
    GameObject* camera = Spawn("templates/opponents/camera", {20, 0, 0});
    ASSERT_TRUE(bell && guard && camera);
    MovementAI* ai = guard->GetComponent<MovementAI>();
    ASSERT_NE(ai, nullptr);
    ai->behaviour = MovementAI::Behaviour::patrol;
    ai->patrolRoute = {{0, 0, 10}};
    SectorFOV* cone = guard->GetComponentInChildren<SectorFOV>();
    SecurityCamera* cam = camera->GetComponent<SecurityCamera>();
    ASSERT_TRUE(cone && cam && cam->fieldOfView);
    std::vector<int> alarms;
    EventSubscription sub(AlarmController::OnAlarmStarted, [&](int id, Vector3) { alarms.push_back(id); });

    StepSeconds(3.5f);  // cones unfold; the guard holds its start for 3 s, then sets off
    EXPECT_EQ(cone->viewDistance, 6.0f);
    EXPECT_GT(cone->MeshBuilds(), 0u);
    EXPECT_GT(ai->GetTransform().Position().z, 0.5f);
    EXPECT_FALSE(cone->seesPlayer);

    // The ninja walks into the middle of the camera's floor view: one alarm event, the bell lights up.
    ninja.position = SecurityCamera::WatchedPoint(*cam->fieldOfView);
    StepSeconds(0.5f);
    EXPECT_EQ(cam->currentState, SecurityCamera::State::alarmed);
    EXPECT_EQ(alarms, std::vector<int>{0});
    EXPECT_TRUE(bell->GetComponent<AlarmBell>()->Ringing());
    // The ringing bell's light is a drawn bulb; a jammed camera shows its sparks.
    GameObject* bulb = bell->GetComponent<AlarmBell>()->bulbLight.Get();
    ASSERT_NE(bulb, nullptr);
    EXPECT_TRUE(bulb->ActiveInHierarchy());
    EXPECT_FALSE(bulb->GetComponentsInChildren<MeshRenderer>().empty()) << "the bulb draws nothing";
    ASSERT_NE(cam->jamEffect.Get(), nullptr);
    cam->SetState(SecurityCamera::State::jammed);
    EXPECT_TRUE(cam->jamEffect->IsPlaying());
    cam->SetState(SecurityCamera::State::patrolling);

    // Then into the guard's path: its cone turns red.
    ninja.position = ai->GetTransform().Position() + Vector3(0, 0, 3);
    StepSeconds(0.5f);
    EXPECT_TRUE(cone->seesPlayer);
    EXPECT_EQ(cone->CurrentColor(), cone->detectedColor);
}

// Where the ninja stands round a shipped guard facing +Z: ahead of it out to the reach and anywhere
// in its front half within arm's length is seen; beside and behind it, and a wide angle farther
// off, are not.
TEST_F(ShippedTemplatesTest, AGuardSeesTheNinjaRightInFrontOfItButNotBesideOrBehind) {
    struct Case {
        Vector3 offset;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, 0.3f}, true},     {{0, 0, 0.7f}, true},     {{0, 0, 1.5f}, true},   {{0.3f, 0, 0}, false},
        {{0.7f, 0, 0}, false},    {{-1.5f, 0, 0}, false},   {{0, 0, -0.3f}, false}, {{0, 0, -0.7f}, false},
        {{0, 0, -1.5f}, false},   {{0.45f, 0, 0.3f}, true},  // 56 degrees off, touching
        {{-0.6f, 0, 0.1f}, true},                            // 80 degrees off, touching
        {{1.2f, 0, 0.8f}, false},                            // 56 degrees off, out of arm's length
    };
    for (const char* address : {"templates/opponents/guard", "templates/guards/pistol-guard"}) {
        for (const Case& c : cases) {
            GameObject* guard = Spawn(address, {0, 0, 0});
            ASSERT_NE(guard, nullptr);
            SectorFOV* cone = guard->GetComponentInChildren<SectorFOV>();
            ASSERT_NE(cone, nullptr);
            ninja.position = c.offset;
            bool seen = false, lost = false;
            for (int f = 0; f < 60; ++f) {  // the first searches as the cone unfolds
                Step();
                seen = seen || cone->seesPlayer;
                lost = lost || (seen && !cone->seesPlayer);
            }
            EXPECT_EQ(seen, c.seen) << address << " ninja at " << c.offset.x << ", " << c.offset.z;
            EXPECT_FALSE(lost) << address << " ninja at " << c.offset.x << ", " << c.offset.z;
            world->Destroy(*guard);
            Step();
        }
    }
}

}  // namespace
}  // namespace vantora::game::testing
