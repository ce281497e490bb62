// Stealth on the shipped levels: an alarm beyond a wall sends a guard round the wall to the spot.
#include <cmath>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/INavAgent.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class StealthPlay : public PlayTest {};

// Metres along the navigation mesh from `from` to `to`; negative when no whole path joins them.
float PathLength(const NavMesh& mesh, Vector3 from, Vector3 to) {
    std::vector<Vector3> corners;
    if (mesh.FindPath(from, to, corners) != NavMeshPathStatus::PathComplete) return -1;
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

float Flat(Vector3 v) {
    return std::hypot(v.x, v.z);
}

TEST_F(StealthPlay, AnAlarmBeyondAWallSendsTheGuardRoundItToTheSpot) {
    // w2-9's hall lookout turns on the spot, between walls that part the hall from the rooms
    // north and south of it. An alarm raised near the lookout but beyond a wall sends it to look:
    // the way there first leads along the wall, away from the spot, to a doorway.
    PlayRig rig("levels/w2-9");
    ASSERT_TRUE(rig.StartLevel());
    World& world = rig.GetWorld();
    AlarmController* alarm = GameContext::Of(world).alarm;
    ASSERT_TRUE(alarm && alarm->available) << "the level has a bell";
    const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    Enemy* guard = nullptr;
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (e->GetComponent<MovementAI>()->behaviour == MovementAI::Behaviour::rotate) guard = e;
    ASSERT_NE(guard, nullptr);
    const Vector3 home = guard->GetTransform().Position();

    // The spot: of the walkable points that the alarm sends the guard to (nearer than its alarm
    // radius), the one whose way round is the longest detour, within a 25 m walk.
    Vector3 spot{0};
    float detour = 0, walk = 0;
    const float radius = guard->alarmInvestigationRadius - 0.5f;
    for (float dx = -radius; dx <= radius; dx += 0.5f)
        for (float dz = -radius; dz <= radius; dz += 0.5f) {
            const auto p = mesh->Sample(home + Vector3{dx, 0, dz}, 0.1f);
            if (!p || glm::length(p->position - home) >= radius) continue;
            const float length = PathLength(*mesh, home, p->position);
            if (length < 0 || length > 25) continue;
            if (length - glm::length(p->position - home) > detour)
                spot = p->position, detour = length - glm::length(p->position - home), walk = length;
        }
    ASSERT_GT(detour, 8.0f) << "no spot lies beyond a wall from the lookout";

    alarm->StartAlarm(spot);
    ASSERT_EQ(guard->CurrentState(), Enemy::State::investigating);
    const INavAgent* agent = guard->GetComponent<MovementAI>()->Agent();
    ASSERT_NE(agent, nullptr);
    const float reach = agent->StoppingDistance() + 0.1f;
    float closest = Flat(home - spot);
    const bool arrived = rig.Frames(static_cast<int>(60 * (walk / agent->Speed() + 5)), [&] {
        closest = std::min(closest, Flat(guard->GetTransform().Position() - spot));
        return closest <= reach;
    });
    EXPECT_TRUE(arrived) << "the guard came no nearer than " << closest << " m to the alarm, a " << walk
                         << " m walk away; it is "
                         << (guard->CurrentState() == Enemy::State::investigating
                                 ? "still investigating"
                                 : "no longer investigating");
}

}  // namespace
