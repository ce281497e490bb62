/*
 * Checks how transforms combine through parents and how objects and components are found in the
 * tree. The pose test moves one child through a scaled, turned parent, then detaches and
 * re-attaches it, so each step starts from the pose the last one left. The lookup test builds a
 * chain of three objects and switches the middle one off and on to see what the searches skip.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace vantora;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
struct Marker : Component {};
struct Other : Component {};
}  // namespace

TEST(Hierarchy, WorldAndLocalPoseFollowParents) {
    World world;
    GameObject& p = world.CreateGameObject("p");
    GameObject& c = world.CreateGameObject("c", &p.GetTransform());
    p.GetTransform().SetPosition({10, 0, 0});
    p.GetTransform().SetYaw(90);
    p.GetTransform().SetLocalScale({2, 2, 2});
    c.GetTransform().SetLocalPosition({0, 0, 1});  // one unit ahead of the parent, scaled by 2
    ExpectNear(c.GetTransform().Position(), {12, 0, 0});
    ExpectNear(c.GetTransform().Forward(), {1, 0, 0});
    // The world offset from the parent is (0, 0, -4); undoing the turn and the scale of 2 gives
    // local (2, 0, 0).
    c.GetTransform().SetPosition({10, 0, -4});
    ExpectNear(c.GetTransform().LocalPosition(), {2, 0, 0});  // parent +X points to world -Z
    // Re-parenting keeps the world pose by default.
    c.GetTransform().SetParent(nullptr);
    ExpectNear(c.GetTransform().Position(), {10, 0, -4});
    ExpectNear(c.GetTransform().LossyScale(), {2, 2, 2});
    EXPECT_EQ(world.Roots().size(), 2u);
    // Passing false keeps the local numbers instead, so the old world position becomes the local
    // one and the child moves in the world.
    c.GetTransform().SetParent(&p.GetTransform(), false);
    ExpectNear(c.GetTransform().LocalPosition(), {10, 0, -4});
    EXPECT_EQ(world.Roots().size(), 1u);
    // A cycle is refused.
    p.GetTransform().SetParent(&c.GetTransform());
    EXPECT_EQ(p.GetTransform().Parent(), nullptr);
}

TEST(Hierarchy, LookupsOnSelfParentsAndChildren) {
    World world;
    GameObject& root = world.CreateGameObject("root");
    root.AddComponent<Marker>();
    GameObject& mid = world.CreateGameObject("mid", &root.GetTransform());
    GameObject& leaf = world.CreateGameObject("leaf", &mid.GetTransform());
    auto& other = leaf.AddComponent<Other>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), root.GetComponent<Marker>());
    EXPECT_EQ(root.GetComponentInChildren<Other>(), &other);
    // Find takes a path from the object's own children, so a grandchild's bare name does not
    // match.
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("leaf"), nullptr);
    // Only mid is switched off, yet leaf drops out of searches too, unless they ask for inactive
    // objects.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Other>(true), &other);
    EXPECT_EQ(world.FindObjectsOfType<Other>().size(), 0u);
    EXPECT_EQ(world.FindObjectsOfType<Other>(true).size(), 1u);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    mid.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
}
