// A security camera hung half a metre from a wall whose sweep turns its vision point into that
// wall: the ninja, moving in the corridor behind the wall, is in the cone's range and angle but must
// not be seen, and the cone's drawn rays must stop at the wall rather than reach into the corridor.
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/opponents/SectorFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class CameraWallPlay : public PlayTest {};

// On w1-10 the wall (x 8..17, z -13..-14) between the room above and the corridor below it.
bool InWall(const Vector3& p) {
    return p.x >= 8.0f && p.x <= 17.0f && p.z >= -14.0f && p.z <= -13.0f;
}

TEST_F(CameraWallPlay, ACameraTurnedIntoTheWallBesideItSeesNothingBehindIt) {
    PlayRig rig("levels/w1-10");
    ASSERT_TRUE(rig.StartLevel());
    SecurityCamera* camera = nullptr;
    for (SecurityCamera* c : rig.GetWorld().FindObjectsOfType<SecurityCamera>()) {
        const Vector3 at = c->GetTransform().Position();
        if (std::abs(at.x - 4.5f) < 0.1f && std::abs(at.z + 9.5f) < 0.1f) camera = c;
    }
    ASSERT_NE(camera, nullptr) << "w1-10 no longer has its camera at (4.5, -9.5)";
    // No shipped camera turns into its wall, so this one is hung 0.5 m above the corridor's wall,
    // where its south-east to south sweep takes its vision point into the wall.
    camera->GetTransform().SetPosition({10.5f, camera->GetTransform().Position().y, -12.5f});
    auto* cone = dynamic_cast<SectorFOV*>(camera->fieldOfView.Get());
    ASSERT_NE(cone, nullptr);

    PlayerController* ninja = PlayRig::Ninja();
    ninja->GetComponent<Rigidbody>()->SetPosition({12.0f, ninja->Position().y, -14.5f});
    rig.Frames(2);
    // Back and forth in the corridor (moving, so not hidden) while the sweep turns toward the
    // wall and away from it again.
    int framesInWall = 0, framesCovered = 0, seen = 0, raysPast = 0;
    for (int leg = 0; leg < 16 && !rig.LevelEnded(); ++leg) {
        rig.stick->value = {leg % 2 ? 1.0f : -1.0f, 0.0f};
        rig.Frames(30, [&] {
            const Vector3 eye = cone->GetTransform().Position();
            if (!InWall(eye)) return false;
            ++framesInWall;
            // Within the cone's range and half its opening: it would see the ninja but for the wall.
            const Vector3 to = ninja->Position() - eye;
            const float angle = glm::degrees(
                std::acos(glm::dot(glm::normalize(Vector3{to.x, 0, to.z}), cone->GetTransform().Forward())));
            if (glm::length(to) < cone->viewDistance && angle < cone->viewWidth * 0.5f) ++framesCovered;
            seen += cone->seesPlayer || camera->currentState == SecurityCamera::State::alarmed;
            for (const Vector3& p : cone->viewPoints) raysPast += p.z < -14.0f;
            return false;
        });
    }
    rig.stick->value = {0, 0};
    ASSERT_GT(framesCovered, 20) << "the sweep never turned the cone onto the ninja behind the wall";
    EXPECT_GT(framesInWall, framesCovered);
    EXPECT_EQ(seen, 0) << "the camera saw the ninja through the wall";
    EXPECT_EQ(raysPast, 0) << "the camera's drawn cone reaches through the wall";
}

}  // namespace
