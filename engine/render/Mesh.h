#pragma once
// A triangle mesh built in code: vertices with optional normals, texture
// coordinates and colours, and one index list per sub-mesh (one material each).
// Every edit bumps `Version()` so the renderer re-uploads only what changed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

// Axis-aligned box in the mesh's local space.
struct Bounds {
    Vector3 min{0};
    Vector3 max{0};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

class Mesh {
  public:
    explicit Mesh(std::string name = "Mesh");
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Process-unique id the renderer keys its buffers by.
    std::uint64_t Id() const { return id_; }
    // Grows on every edit.
    std::uint32_t Version() const { return version_; }

    // Removes all vertex data and triangles (capacity is kept, so rebuilding allocates nothing).
    void Clear();

    void SetVertices(std::span<const Vector3> vertices);
    void SetNormals(std::span<const Vector3> normals);
    void SetUVs(std::span<const Vector2> uvs);
    void SetColors(std::span<const Color> colors);
    // Index list of `submesh` (grows the sub-mesh count when needed). Indices that point
    // past the vertex list are reported and the list is dropped.
    bool SetTriangles(std::span<const std::uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UVs() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<std::uint32_t>& Triangles(int submesh = 0) const;
    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    // Index count over all sub-meshes.
    int IndexCount() const;

    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    // Kept for callers that ask the engine to tidy a mesh; the layout is already compact.
    void Optimize() {}

    // Ids of meshes destroyed since the last call; the renderer frees their buffers.
    static void TakeReleased(std::vector<std::uint64_t>& out);

  private:
    void Touch() { ++version_; }

    std::string name_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
};

}  // namespace vantora
