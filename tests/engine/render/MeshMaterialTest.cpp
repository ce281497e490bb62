/*
 * Builds meshes and materials in memory and reads them back, with no drawing. Meshes come from a
 * fan helper or from MeshBuilder; the tests then compare counts, normals, bounds and version
 * numbers, and use captured log lines to see why a bad triangle list was refused. Vertices have to
 * be set before triangles, because indices are checked against the vertex count. The later tests
 * cover named material properties, the private copy a renderer makes when it is tinted, and how a
 * renderer finds the mesh to draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "tests/engine/render/LogCapture.h"

using namespace vantora;
using vantora::testing_support::LogCapture;

namespace {
// A fan the way the vision cones build theirs: origin plus rim points swept clockwise from above.
void BuildFan(Mesh& mesh, int rimPoints, float radius) {
    // The origin takes index 0, so rim point i ends up at index i + 1.
    std::vector<Vector3> v{{0, 0, 0}};
    // Rim points are spread evenly from -45 to 45 degrees: five of them stand at -45, -22.5, 0,
    // 22.5 and 45. At least two are needed, since a single one would divide zero by zero.
    for (int i = 0; i < rimPoints; ++i)
        v.push_back(DirectionFromYaw(-45.0f + 90.0f * float(i) / float(rimPoints - 1)) * radius);
    std::vector<std::uint32_t> tri;
    // The second bound is the tighter one: n rim points give n - 1 triangles, each the origin plus
    // two neighbouring rim points. With five, the last triangle is 0, 4, 5, and 5 is the last
    // vertex.
    for (int k = 0; k + 2 < int(v.size()) + 1 && k < rimPoints - 1; ++k)
        tri.insert(tri.end(), {0u, std::uint32_t(k + 1), std::uint32_t(k + 2)});
    std::vector<Vector2> uv;
    for (const auto& p : v) uv.push_back({p.x / 20.0f, p.z / 20.0f});
    // When the vertex count changes the mesh is emptied first, so old triangles can't point at
    // vertices that are gone. With an equal count the data is simply overwritten.
    if (mesh.VertexCount() != int(v.size())) mesh.Clear();
    mesh.SetVertices(v);
    // A failed assertion returns from this helper only; the calling test carries on, with the UVs
    // not set.
    ASSERT_TRUE(mesh.SetTriangles(tri));
    mesh.SetUVs(uv);
}
}  // namespace

TEST(Mesh, FanBuildsTrianglesUvsNormalsAndBounds) {
    Mesh mesh("View Mesh");
    BuildFan(mesh, 5, 10.0f);
    EXPECT_EQ(mesh.VertexCount(), 6);
    // Five rim points make four triangles, and with the origin six vertices.
    EXPECT_EQ(mesh.IndexCount(), 4 * 3);
    // Indices 3 to 5 are the second triangle: k = 1 gives 0, 2, 3.
    EXPECT_EQ(mesh.Triangles(0)[3], 0u);
    EXPECT_EQ(mesh.Triangles(0)[4], 2u);
    EXPECT_EQ(mesh.Triangles(0)[5], 3u);
    // Rim swept clockwise from above faces up in the left-handed world.
    mesh.RecalculateNormals();
    for (const auto& n : mesh.Normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    const Bounds& b = mesh.GetBounds();
    // The rim's ends lie at 10 * sin(45°), about 7.07 to either side. The middle rim point has yaw
    // 0 and reaches z = 10, while the origin gives the lowest z.
    EXPECT_NEAR(b.min.x, -10.0f * std::sin(45.0f * kDeg2Rad), 1e-4f);
    EXPECT_NEAR(b.max.x, 10.0f * std::sin(45.0f * kDeg2Rad), 1e-4f);
    EXPECT_NEAR(b.max.z, 10.0f, 1e-4f);
    EXPECT_NEAR(b.min.z, 0.0f, 1e-6f);
    // The last vertex is the rim end at +45 degrees, which is also the rightmost point, so its u
    // is about 7.07 / 20 = 0.354.
    EXPECT_NEAR(mesh.UVs().back().x, b.max.x / 20.0f, 1e-6f);
}

TEST(Mesh, EveryEditBumpsTheVersionAndRebuildsReplaceTheOldShape) {
    Mesh mesh;
    const auto v0 = mesh.Version();
    BuildFan(mesh, 9, 4.0f);
    const auto v1 = mesh.Version();
    EXPECT_GT(v1, v0);
    BuildFan(mesh, 3, 2.0f);  // fewer points: cleared first, no stale vertices or triangles
    EXPECT_GT(mesh.Version(), v1);
    // Going from 9 rim points to 3 leaves 4 vertices and 2 triangles. The middle point again has
    // yaw 0, so the highest z equals the new radius of 2.
    EXPECT_EQ(mesh.VertexCount(), 4);
    EXPECT_EQ(mesh.IndexCount(), 6);
    EXPECT_NEAR(mesh.GetBounds().max.z, 2.0f, 1e-5f);
    mesh.Clear();
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.IndexCount(), 0);
    EXPECT_TRUE(mesh.UVs().empty());
}

TEST(Mesh, BadTriangleListsAreReportedAndDropped) {
    Mesh mesh("Broken");
    const Vector3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.SetVertices(v);
    const std::uint32_t good[3] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(good));
    struct Case {
        std::vector<std::uint32_t> indices;
        int submesh;
        const char* message;
    };
    // Each list breaks one rule: 3 is the first index past three vertices, two indices don't make
    // a triangle, and the last list is good but aimed at sub-mesh -1.
    const Case cases[] = {
        {{0, 1, 3}, 0, "index 3 of sub-mesh 0 is past the 3 vertices"},
        {{0, 1}, 0, "has 2 indices, not a multiple of 3"},
        {{0, 1, 2}, -1, "negative sub-mesh"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(mesh.SetTriangles(c.indices, c.submesh)) << c.message;
        EXPECT_TRUE(log.Contains("Mesh 'Broken'")) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        // A refused list must leave the earlier triangles as they were, which is why a good list
        // was set first.
        EXPECT_EQ(mesh.Triangles(0), std::vector<std::uint32_t>(good, good + 3)) << c.message;
    }
    // Asking for a sub-mesh that was never filled gives an empty list instead of failing.
    EXPECT_TRUE(mesh.Triangles(7).empty());
}

TEST(MeshBuilder, SolidsHaveOutwardNormalsAndSubMeshes) {
    MeshBuilder b;
    b.Box({0, 1, 0}, {2, 2, 2}, Color::White(), Color::Red());
    // Jumping from sub-mesh 0 to 2 leaves 1 empty but still counted, so the mesh reports three.
    b.SetSubMesh(2);
    b.Sphere({5, 0, 0}, 1.0f, 8, Color::Green());
    const auto mesh = b.Build("Solids");
    ASSERT_EQ(mesh->SubMeshCount(), 3);
    // Six faces of two triangles each, three indices per triangle.
    EXPECT_EQ(mesh->Triangles(0).size(), 36u);
    EXPECT_TRUE(mesh->Triangles(1).empty());
    EXPECT_FALSE(mesh->Triangles(2).empty());
    // Every face normal points away from its solid's centre; only the box's top is red.
    for (int s : {0, 2}) {
        const Vector3 centre = s == 0 ? Vector3(0, 1, 0) : Vector3(5, 0, 0);
        for (std::uint32_t i : mesh->Triangles(s)) {
            const Vector3 out = mesh->Vertices()[i] - centre;
            EXPECT_GT(glm::dot(mesh->Normals()[i], out), 0.0f);
            if (s == 0) {
                // Comparing the two conditions checks both ways: the top must be red, and no other
                // face may be.
                EXPECT_EQ(mesh->Colors()[i] == Color::Red(), mesh->Normals()[i].y > 0.99f);
            }
        }
    }
}

TEST(Material, PropertiesByNameKindAndFallback) {
    Material m(Material::Shader::FovFan);
    EXPECT_TRUE(m.IsTransparent());
    m.SetColor("_Tint", {0, 1, 0, 0.5f});
    m.SetFloat("_viewDistance", 7.5f);
    m.SetTexture("_MainTex", 42);
    m.SetFloat("SomeGameFlag", 1.0f);  // unknown to the shader, still kept
    EXPECT_EQ(m.GetColor("_Tint"), Color(0, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(m.GetFloat("_viewDistance"), 7.5f);
    EXPECT_EQ(m.GetTexture("_MainTex"), 42u);
    EXPECT_FLOAT_EQ(m.GetFloat("SomeGameFlag"), 1.0f);
    // A missing name or a property of another kind gives the fallback.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", -1.0f), -1.0f);
    // "_Tint" holds a colour, so reading it as a float gives the fallback and not one of its
    // channels.
    EXPECT_FLOAT_EQ(m.GetFloat("_Tint", -2.0f), -2.0f);
    EXPECT_EQ(m.GetColor("_viewDistance", Color::Black()), Color::Black());
    // Setting again replaces, also across kinds.
    const auto v = m.Version();
    m.SetColor("_Tint", Color::Red());
    m.SetColor("_viewDistance", Color::White());
    EXPECT_GT(m.Version(), v);
    EXPECT_EQ(m.GetColor("_Tint"), Color::Red());
    EXPECT_EQ(m.GetColor("_viewDistance", Color::Black()), Color::White());
    // A name holds one value of one kind: storing a colour under it has removed the float.
    EXPECT_FLOAT_EQ(m.GetFloat("_viewDistance", -3.0f), -3.0f);
}

TEST(Material, RendererTintsItsOwnCopyAndLeavesTheSharedOneAlone) {
    World world;
    auto shared = std::make_shared<Material>(Material::Shader::FovFan, "Fan");
    shared->SetColor("_Tint", Color::Green());
    shared->SetFloat("_viewDistance", 6.0f);
    auto& a = world.CreateGameObject("FanA").AddComponent<MeshRenderer>(shared);
    auto& b = world.CreateGameObject("FanB").AddComponent<MeshRenderer>(shared);

    // GetMaterial gives this renderer its own copy before the colour is written. The other
    // renderer is read through SharedMaterial below, because calling GetMaterial on it would give
    // it a copy too and break the check that it still uses the shared one.
    a.GetMaterial()->SetColor("_Tint", Color::Red());
    EXPECT_EQ(a.GetMaterial()->GetColor("_Tint"), Color::Red());
    EXPECT_EQ(b.SharedMaterial()->GetColor("_Tint"), Color::Green());
    EXPECT_EQ(shared->GetColor("_Tint"), Color::Green());
    EXPECT_NE(a.SharedMaterial(), shared);
    EXPECT_EQ(b.SharedMaterial(), shared);
    // The copy keeps the other properties and is made only once.
    EXPECT_FLOAT_EQ(a.GetMaterial()->GetFloat("_viewDistance"), 6.0f);
    EXPECT_EQ(a.GetMaterial(), a.GetMaterial());
    // The renderer has a single material, so slot 3 is past the end and gives null.
    EXPECT_EQ(a.GetMaterial(3), nullptr);
}

TEST(MeshRenderer, DrawsTheMeshOfItsFilterEvenWhenTheFilterComesLater) {
    World world;
    auto& g = world.CreateGameObject("Fan");
    auto& r = g.AddComponent<MeshRenderer>();
    EXPECT_EQ(r.DrawMesh(), nullptr);
    auto mesh = std::make_shared<Mesh>("View Mesh");
    // The filter arrives after the renderer has already been asked for its mesh once, so an
    // earlier null answer must not stick.
    g.AddComponent<MeshFilter>().SetMesh(mesh);
    EXPECT_EQ(r.DrawMesh(), mesh.get());
}
