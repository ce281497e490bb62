// Per-frame physics and navigation allocate nothing once warmed up: contacts, swept shots,
// sight rays, buffered queries and walking agents. Counts every operator new in this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "tests/support/WallLevel.h"

namespace {
std::atomic<long> gAllocations{0};
}

// GCC cannot see that this operator new and delete pair up through malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace vantora;

namespace {
// Shoots back and forth between two walls, bouncing.
struct Shot : Component {
    Vector3 direction{1, 0, 0};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->Position() + direction * 40.0f * Time::FixedDeltaTime());
    }
    void OnCollisionEnter(const Collision& c) override { direction = glm::reflect(direction, c.normal); }
};
// Casts a fan of sight rays and a buffered sphere query every frame.
struct Eyes : Component {
    RaycastHit hits[4];
    Collider* near[4];
    int seen = 0;
    void Update() override {
        const Vector3 o = GetTransform().Position() + Vector3{0, 1, 0};
        for (int i = 0; i < 100; ++i) {
            const auto h = Physics::Raycast(o, DirectionFromYaw(static_cast<float>(i) * 3.6f), 10,
                                            Layers::GetMask({"Obstacle"}), QueryTriggerInteraction::Ignore);
            seen += h.has_value();
        }
        seen += Physics::RaycastNonAlloc(o, Vectors::Forward, hits, 10);
        seen += Physics::OverlapSphereNonAlloc(o, 3, near);
        seen += Physics::BoxCast(o, Vector3{0.25f}, Vectors::Right, Quaternion{1, 0, 0, 0}, 5).has_value();
    }
};
// Walks between two points, asking for a new path at each end.
struct Patrol : Component {
    Vector3 a, b;
    bool toB = true;
    void Update() override {
        NavMeshAgent* agent = GetComponent<NavMeshAgent>();
        if (!agent->PathPending() && agent->RemainingDistance() < 0.2f) {
            toB = !toB;
            agent->SetDestination(toB ? b : a);
        }
    }
};
}  // namespace

TEST(SteadyState, FramesOfPhysicsQueriesAndAgentsAllocateNothing) {
    PhysicsWorld::RouteLibraryAllocationsThroughNew();  // Bullet's own allocations count too
    World world;
    const auto boxes = testlevel::MakeLevel();
    GameObject& walls = world.CreateGameObject("walls");
    walls.SetLayer(Layers::NameToLayer("Obstacle"));
    walls.AddComponent<StaticWallsCollider>().SetBoxes(boxes);
    ASSERT_TRUE(NavigationSystem::Get(world).BuildNavMesh(boxes, NavMeshBuildSettings{}));
    for (int i = 0; i < 10; ++i) {
        GameObject& g = world.CreateGameObject("guard");
        g.SetLayer(Layers::NameToLayer("Enemy"));
        const auto start = NavigationSystem::Get(world).GetNavMesh()->Sample({-10.0f + 2.0f * i, 0, -8}, 3);
        ASSERT_TRUE(start);
        g.GetTransform().SetPosition(start->position);
        g.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
        g.AddComponent<Rigidbody>().SetIsKinematic(true);
        g.AddComponent<NavMeshAgent>();
        Patrol& p = g.AddComponent<Patrol>();
        p.a = start->position;
        p.b = {10.0f - 2.0f * i, 0, 8};
        g.AddComponent<Eyes>();
    }
    GameObject& shot = world.CreateGameObject("shot");
    shot.SetLayer(Layers::NameToLayer("Bullet"));
    shot.GetTransform().SetPosition({0, 1, 0});
    shot.AddComponent<SphereCollider>().SetRadius(0.05f);
    shot.AddComponent<Rigidbody>().SetIsKinematic(true);
    shot.AddComponent<Shot>();
    GameObject& crate = world.CreateGameObject("crate");
    crate.GetTransform().SetPosition({1, 3, 1});
    crate.AddComponent<BoxCollider>().SetSize(Vector3{0.8f});
    crate.AddComponent<Rigidbody>();

    for (int f = 0; f < 600; ++f) world.Step(1.0f / 60);  // warm up: buffers reach their sizes
    const long before = gAllocations.load();
    ASSERT_GT(before, 0);  // the counter does count (building the level allocated)
    for (int f = 0; f < 300; ++f) world.Step(1.0f / 60);
    const long during = gAllocations.load() - before;
    EXPECT_EQ(during, 0);
    // and the frames did real work: rays hit walls, agents walked, the shot bounced
    Eyes* eyes = world.FindObjectOfType<Eyes>();
    EXPECT_GT(eyes->seen, 300 * 50);
    int walking = 0;
    for (NavMeshAgent* a : world.FindObjectsOfType<NavMeshAgent>())
        walking += glm::length(a->Velocity()) > 0.1f;
    EXPECT_GE(walking, 5);
    EXPECT_LT(shot.GetTransform().Position().x, 15.0f);
}
