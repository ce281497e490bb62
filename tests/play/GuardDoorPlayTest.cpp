// The shipped key level (w1-3): its guard, sent to look into the exit room while the door is shut,
// never walks through the door; it gives up the walk it cannot finish and goes back to its round.
// Once the ninja's key has opened the door, the same order takes it into the room.
#include <cstdio>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/mechanisms/Door.h"
#include "game/opponents/Enemy.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class GuardDoorPlay : public PlayTest {};

// Inside the exit room (west of the door at x 4.5, north of the wall at z -4).
bool InExitRoom(Vector3 p) {
    return p.x < 4.0f && p.z > -4.0f;
}

TEST_F(GuardDoorPlay, AGuardWaitsOutAShutDoorAndWalksThroughOnceTheKeyOpensIt) {
    PlayRig rig("levels/w1-3");
    ASSERT_TRUE(rig.StartLevel());
    World& world = rig.GetWorld();
    Enemy* guard = world.FindObjectOfType<Enemy>();
    Door* door = world.FindObjectOfType<Door>();
    ASSERT_TRUE(guard && door);
    const Vector3 room{2.0f, 0.0f, -2.0f};
    const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3> corners;
    EXPECT_NE(mesh->FindPath(guard->GetTransform().Position(), room, corners),
              NavMeshPathStatus::PathComplete)
        << "a path runs through the shut door";

    // Shut: the guard goes as far as it can, gives up, and is back on its round within the time.
    guard->InvestigatePoint(room);
    ASSERT_EQ(guard->CurrentState(), Enemy::State::investigating);
    bool entered = false;
    const bool gaveUp = rig.Frames(60 * 30, [&] {
        entered = entered || InExitRoom(guard->GetTransform().Position());
        return guard->CurrentState() == Enemy::State::patrolling;
    });
    EXPECT_FALSE(entered) << "the guard walked through the shut door";
    EXPECT_TRUE(gaveUp) << "the guard is still investigating a point it cannot reach";

    // The ninja brings the key to the door: it opens, and the exit room joins the guards' mesh.
    PlayerController* ninja = PlayRig::Ninja();
    ninja->SetHasKey(true);
    Rigidbody* body = ninja->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetPosition({6.5f, ninja->Position().y, -2.5f});
    ASSERT_TRUE(rig.Frames(120, [&] { return door->isOpen; })) << "the key did not open the door";
    rig.Frames(30);
    mesh = NavigationSystem::Get(world).GetNavMesh();
    EXPECT_EQ(mesh->FindPath(guard->GetTransform().Position(), room, corners),
              NavMeshPathStatus::PathComplete);

    guard->InvestigatePoint(room);
    EXPECT_TRUE(rig.Frames(60 * 30, [&] { return InExitRoom(guard->GetTransform().Position()); }))
        << "the guard did not walk through the open door; it stands at " << guard->GetTransform().Position().x
        << ", " << guard->GetTransform().Position().z;
}

}  // namespace
