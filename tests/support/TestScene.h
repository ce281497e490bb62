#pragma once
// Small scene pieces shared by the drawing test and the drawing benchmark.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/scene/World.h"

namespace vantora::testing_support {

// A vision fan in its owner's local space: origin, then `rays` rim points from
// -width/2 to +width/2 (clockwise seen from above) at `radius`; uv = local x, z / 20.
inline void BuildFan(Mesh& mesh, float width, float radius, int rays) {
    static thread_local std::vector<Vector3> v;
    static thread_local std::vector<Vector2> uv;
    static thread_local std::vector<std::uint32_t> tri;
    v.assign(1, Vector3(0));
    for (int i = 0; i < rays; ++i) {
        const float yaw = -width * 0.5f + width * float(i) / float(rays - 1);
        v.push_back(DirectionFromYaw(yaw) * radius);
    }
    tri.clear();
    for (int k = 0; k + 1 < rays; ++k)
        tri.insert(tri.end(), {0u, std::uint32_t(k + 1), std::uint32_t(k + 2)});
    uv.clear();
    for (const Vector3& p : v)
        uv.push_back({std::clamp(p.x / 20.0f, -1.0f, 1.0f), std::clamp(p.z / 20.0f, -1.0f, 1.0f)});
    if (mesh.VertexCount() != int(v.size())) mesh.Clear();
    mesh.SetVertices(v);
    mesh.SetTriangles(tri);
    mesh.SetUVs(uv);
}

// A fan object under `owner`, just above the floor, with its own mesh and tinted material.
inline GameObject& AddFan(World& world, Transform& owner, const Color& tint, float width, float radius) {
    GameObject& g = world.CreateGameObject("View Visualisation", &owner);
    g.GetTransform().SetLocalPosition({0, 0.02f, 0});
    auto mesh = std::make_shared<Mesh>("View Mesh");
    BuildFan(*mesh, width, radius, int(width) + 1);
    g.AddComponent<MeshFilter>(mesh);
    g.AddComponent<MeshRenderer>(Models::MakeFanMaterial(tint, radius));
    return g;
}

// A camera high above `target`, looking straight down with +Z up the screen.
inline Camera& TopDownCamera(World& world, const Vector3& target, float height, float fov) {
    GameObject& g = world.CreateGameObject("Main Camera");
    g.GetTransform().SetPosition(target + Vector3(0, height, 0));
    g.GetTransform().SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
    Camera& c = g.AddComponent<Camera>();
    c.fieldOfView = fov;
    c.farClipPlane = height * 3;
    return c;
}

}  // namespace vantora::testing_support
