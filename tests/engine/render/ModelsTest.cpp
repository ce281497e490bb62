/*
 * Builds models by name and checks the resulting object trees: meshes, materials, joint paths,
 * sizes and sharing between copies. Models::Build is not handed a world, so each test creates a
 * World before building. Two helpers walk a model's children, one counting renderers and the other
 * measuring its extent in world space. The sharing tests depend on reading through SharedMaterial
 * and writing through GetMaterial, which gives the renderer a copy of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/scene/World.h"
#include "tests/engine/render/LogCapture.h"

using namespace vantora;
using vantora::testing_support::LogCapture;

namespace {
int CountRenderers(GameObject& g) {
    return int(g.GetComponentsInChildren<MeshRenderer>().size());
}
// Lowest and highest world-space point of every mesh under `g`.
void WorldExtent(GameObject& g, Vector3& lo, Vector3& hi) {
    // The limits start inside out, so the first vertex replaces both. If there are no meshes, lo
    // stays above hi.
    lo = Vector3(1e9f);
    hi = Vector3(-1e9f);
    for (MeshFilter* f : g.GetComponentsInChildren<MeshFilter>()) {
        const Matrix4& m = f->GetTransform().LocalToWorldMatrix();
        for (const Vector3& v : f->GetMesh()->Vertices()) {
            // A fourth component of 1 makes the matrix apply its translation as well as rotation
            // and scale.
            const Vector3 w = Vector3(m * Vector4(v, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
}
}  // namespace

TEST(Models, EveryNameBuildsADrawableHierarchy) {
    World world;
    for (std::string_view name : Models::Names()) {
        GameObject* root = Models::Build(name);
        // A null root ends the whole test here, before the lines below would dereference it.
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->Name(), name);
        EXPECT_GT(CountRenderers(*root), 0) << name;
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
            const Mesh* mesh = r->DrawMesh();
            ASSERT_NE(mesh, nullptr) << name;
            EXPECT_GT(mesh->IndexCount(), 0) << name;
            // Normals and colours are stored per vertex, so both lists must be as long as the
            // vertex list.
            EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size()) << name;
            EXPECT_EQ(mesh->Colors().size(), mesh->Vertices().size()) << name;
            // Every sub-mesh has a material.
            EXPECT_GE(r->MaterialCount(), mesh->SubMeshCount()) << name;
        }
    }
}

TEST(Models, CharactersCarryTheNamedJointsAndHandSockets) {
    World world;
    for (const char* name : {"ninja", "guard_pistol", "guard_burst", "guard_brute", "boss"}) {
        GameObject* root = Models::Build(name);
        ASSERT_NE(root, nullptr);
        Transform& t = root->GetTransform();
        for (const char* path :
             {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmUpper.L/ArmLower.L/Hand.L",
              "Hips/Spine/ArmUpper.R/ArmLower.R/Hand.R", "Hips/LegUpper.L/LegLower.L",
              "Hips/LegUpper.R/LegLower.R"})
            EXPECT_NE(t.Find(path), nullptr) << name << " lacks " << path;
        // Every rig joint is there once and draws a part.
        for (std::string_view joint : Models::JointNames()) {
            // Renderers are counted rather than objects: a joint that draws nothing gives 0 and a
            // doubled one gives 2, and both fail.
            int seen = 0;
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
                if (r->GetGameObject().Name() == joint) ++seen;
            EXPECT_EQ(seen, 1) << name << " joint " << joint;
        }
        // Standing on the floor, head up, left limbs at -X.
        Vector3 lo, hi;
        WorldExtent(*root, lo, hi);
        // The tolerance grows with the model: 5 cm at scale 1, 7.5 cm at scale 1.5.
        EXPECT_NEAR(lo.y, 0.0f, 0.05f * root->GetTransform().LocalScale().y) << name;
        EXPECT_GT(hi.y, 1.5f) << name;
        EXPECT_LT(t.Find("Hips/Spine/ArmUpper.L")->Position().x, 0.0f);
        EXPECT_GT(t.Find("Hips/Spine/ArmUpper.R")->Position().x, 0.0f);
        // Turning a joint moves what hangs from it: the animator's contract.
        Transform* arm = t.Find("Hips/Spine/ArmUpper.R");
        Transform* hand = t.Find("Hips/Spine/ArmUpper.R/ArmLower.R/Hand.R");
        // The hand's world position is read before and after turning the upper arm. Only the arm's
        // local rotation is changed, so any movement of the hand has come down through the
        // hierarchy.
        const Vector3 before = hand->Position();
        arm->SetLocalRotation(QuaternionFromEuler({-90, 0, 0}));
        EXPECT_GT(glm::length(hand->Position() - before), 0.3f) << name;
    }
}

TEST(Models, BruteAndBossAreBiggerThanAGuard) {
    World world;
    Vector3 lo, guardTop, bruteTop, bossTop;
    // WorldExtent resets both outputs on every call, so lo can be reused; only the tops are
    // compared. Characters stand with their feet near y = 0, so the top is also the height: next
    // to a 1.8 m guard, the brute must be taller than 2.16 m.
    WorldExtent(*Models::Build("guard_pistol"), lo, guardTop);
    WorldExtent(*Models::Build("guard_brute"), lo, bruteTop);
    WorldExtent(*Models::Build("boss"), lo, bossTop);
    EXPECT_GT(bruteTop.y, guardTop.y * 1.2f);
    EXPECT_GT(bossTop.y, bruteTop.y);
}

TEST(Models, CopiesShareMeshesAndMaterialsUntilTinted) {
    World world;
    GameObject* a = Models::Build("crate");
    GameObject* b = Models::Build("crate");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    // These compare pointers, so equal but separate meshes or materials would fail.
    EXPECT_EQ(ra->DrawMesh(), rb->DrawMesh());
    EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial());
    ra->GetMaterial()->SetColor("_Tint", Color::Red());
    // Reading through SharedMaterial doesn't give the second crate a copy, so this looks at the
    // material both started with.
    EXPECT_EQ(rb->SharedMaterial()->GetColor("_Tint"), Color::White());
}

TEST(Models, SecurityCameraHeadHasABlinkingThirdMaterial) {
    World world;
    GameObject* cam = Models::Build("security_camera");
    Transform* head = cam->GetTransform().Find("Head");
    ASSERT_NE(head, nullptr);
    auto* r = head->GetGameObject().GetComponent<MeshRenderer>();
    // The count is asserted because index 2 is read right after it.
    ASSERT_EQ(r->MaterialCount(), 3);
    EXPECT_FLOAT_EQ(r->SharedMaterials()[2]->GetFloat("_Blink"), 1.0f);
    // Switching one camera's light off leaves another camera blinking.
    GameObject* other = Models::Build("security_camera");
    // The write goes to a copy owned by this head's renderer. The other camera was built before
    // it, so it already holds the shared material when the light goes off.
    r->GetMaterial(2)->SetFloat("_Blink", 0.0f);
    auto* r2 = other->GetTransform().Find("Head")->GetGameObject().GetComponent<MeshRenderer>();
    EXPECT_FLOAT_EQ(r2->SharedMaterials()[2]->GetFloat("_Blink"), 1.0f);
}

TEST(Models, UnknownNameIsReportedAndBuildsNothing) {
    World world;
    LogCapture log;
    // The object count is taken before the failed build, so a partly built model left behind in
    // the world would show.
    const auto before = world.ObjectCount();
    EXPECT_EQ(Models::Build("dragon"), nullptr);
    EXPECT_TRUE(log.Contains("unknown model 'dragon'"));
    EXPECT_EQ(world.ObjectCount(), before);
}

TEST(Models, BuildsUnderAParent) {
    World world;
    GameObject& hand = world.CreateGameObject("Hand.R");
    hand.GetTransform().SetPosition({3, 1, 0});
    GameObject* sword = Models::Build("sword", &hand.GetTransform());
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->GetTransform().Parent(), &hand.GetTransform());
    // The sword is given no position of its own, so it must appear where the hand is, at x = 3.
    EXPECT_NEAR(sword->GetTransform().Position().x, 3.0f, 1e-5f);
}
