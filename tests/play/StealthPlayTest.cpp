// Stealth on the shipped levels: the katana walked into a lone guard's view pays for it, walked
// at its side or back does not; an alarm beyond a wall sends a guard round the wall to the spot.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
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

TEST_F(StealthPlay, WalkingIntoALoneGuardsViewCostsHealthWalkingAtItsSideOrBackDoesNot) {
    // The lookout in w1-7's first room, the guard the ninja meets first, held at one heading
    // (it turns as shipped) so that every walk meets the same guard. The ninja stands hidden
    // 6.3 to 7.0 m from it, beyond its 6 m cone, and walks straight at it with the katana; the
    // eight starts put the ninja's entry into the cone at every moment of the guard's look,
    // which comes a few times a second.
    const struct {
        const char* approach;
        float bearing;  // degrees between the guard's heading and the way to the ninja
        bool costs;
    } cases[] = {
        {"head-on", 0, true},
        {"30 degrees off its line", 30, true},
        {"at its side", 90, false},
        {"at its back", 180, false},
    };
    constexpr int kStarts = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.approach);
        int costly = 0, most = 0;
        for (int k = 0; k < kStarts; ++k) {
            SetUp();
            PlayRig rig("levels/w1-7");
            ASSERT_TRUE(rig.StartLevel());
            World& world = rig.GetWorld();
            PlayerController* ninja = PlayRig::Ninja();
            const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
            ASSERT_TRUE(ninja && mesh);
            Enemy* guard = nullptr;
            float nearest = 0;
            for (Enemy* e : world.FindObjectsOfType<Enemy>()) {
                const float d = PathLength(*mesh, ninja->Position(), e->GetTransform().Position());
                if (d >= 0 && (!guard || d < nearest)) guard = e, nearest = d;
            }
            ASSERT_NE(guard, nullptr);
            guard->GetComponent<MovementAI>()->StopBehaviourRoutine();
            // The room runs east-west; the ninja comes from the start's end of it.
            const Vector3 at = guard->GetTransform().Position();
            const Vector3 toNinja{ninja->Position().x < at.x ? -1.0f : 1.0f, 0, 0};
            guard->GetTransform().SetRotation(QuaternionFromYaw(YawFromDirection(toNinja) + c.bearing));
            const Vector3 from = at + toNinja * (6.3f + 0.1f * static_cast<float>(k));
            ninja->GetComponent<Rigidbody>()->SetPosition({from.x, ninja->Position().y, from.z});
            rig.Frames(60);
            ASSERT_EQ(guard->CurrentState(), Enemy::State::patrolling) << "the standing ninja is hidden";

            const int before = ninja->healthPoints;
            int afterwards = 0;
            rig.Frames(10 * 60, [&] {
                const Vector3 to = guard->GetTransform().Position() - ninja->Position();
                const bool walk = guard->healthPoints > 0 && Flat(to) > 0.3f;
                rig.stick->value = walk ? glm::normalize(Vector2{to.x, to.z}) : Vector2{0, 0};
                // Until its shots still in the air have landed or flown past.
                return (guard->healthPoints <= 0 && ++afterwards > 90) || ninja->healthPoints <= 0;
            });
            rig.stick->value = {0, 0};
            EXPECT_LE(guard->healthPoints, 0) << "the katana did not cut the guard down from " << from.x;
            const int loss = before - ninja->healthPoints;
            costly += loss > 0;
            most = std::max(most, loss);
            TearDown();
        }
        std::printf("%-24s %d of %d walks cost health, at most %d\n", c.approach, costly, kStarts, most);
        EXPECT_EQ(costly, c.costs ? kStarts : 0);
    }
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
