// The shipped key level (w1-3): its guard on the locked door's line, sent to look at the exit while
// the door is shut, never walks through the door; it gives up the walk it cannot finish and goes
// back to its round. Once the ninja's key has opened the door, the same order takes it through.
// Where the door and the exit are is read from the map.
#include <cmath>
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

TEST_F(GuardDoorPlay, AGuardWaitsOutAShutDoorAndWalksThroughOnceTheKeyOpensIt) {
    PlayRig rig("levels/w1-3");
    ASSERT_TRUE(rig.StartLevel());
    World& world = rig.GetWorld();
    Door* door = world.FindObjectOfType<Door>();
    GameObject* exit = world.Find("Exit");
    ASSERT_TRUE(door && exit);
    const Transform& doorway = door->GetTransform();
    const Vector3 room = exit->GetTransform().Position();
    // The door faces along its passage: the exit's side is the one the exit lies on.
    const float exitSide = glm::dot(room - doorway.Position(), doorway.Forward()) > 0 ? 1.0f : -1.0f;
    auto beyondTheDoor = [&](Vector3 p) {
        return glm::dot(p - doorway.Position(), doorway.Forward()) * exitSide > 0.6f;
    };
    // The guard whose round runs along the door's own line.
    auto offLine = [&](const Enemy& e) {
        return std::abs(glm::dot(e.GetTransform().Position() - doorway.Position(), doorway.Right()));
    };
    Enemy* guard = nullptr;
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (!guard || offLine(*e) < offLine(*guard)) guard = e;
    ASSERT_NE(guard, nullptr);
    ASSERT_FALSE(beyondTheDoor(guard->GetTransform().Position())) << "the guard starts on the exit's side";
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
        entered = entered || beyondTheDoor(guard->GetTransform().Position());
        return guard->CurrentState() == Enemy::State::patrolling;
    });
    EXPECT_FALSE(entered) << "the guard walked through the shut door";
    EXPECT_TRUE(gaveUp) << "the guard is still investigating a point it cannot reach";

    // The ninja brings the key to the door: it opens, and the exit's side joins the guards' mesh.
    PlayerController* ninja = PlayRig::Ninja();
    ninja->SetHasKey(true);
    Rigidbody* body = ninja->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const Vector3 near = doorway.Position() - doorway.Forward() * (2.0f * exitSide);
    body->SetPosition({near.x, ninja->Position().y, near.z});
    ASSERT_TRUE(rig.Frames(120, [&] { return door->isOpen; })) << "the key did not open the door";
    rig.Frames(30);
    mesh = NavigationSystem::Get(world).GetNavMesh();
    EXPECT_EQ(mesh->FindPath(guard->GetTransform().Position(), room, corners),
              NavMeshPathStatus::PathComplete);

    guard->InvestigatePoint(room);
    EXPECT_TRUE(rig.Frames(60 * 30, [&] { return beyondTheDoor(guard->GetTransform().Position()); }))
        << "the guard did not walk through the open door; it stands at " << guard->GetTransform().Position().x
        << ", " << guard->GetTransform().Position().z;
}

}  // namespace
