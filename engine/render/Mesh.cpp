/*
 * Stores a mesh's vertex arrays and per-sub-mesh index lists, and raises the version on each edit
 * that goes through. Vertices come first, because SetTriangles checks its indices against the
 * vertices present at that moment. Ids are drawn from an atomic counter, and a destroyed mesh
 * leaves its id in a locked queue shared by all meshes, which TakeReleased empties.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/core/Log.h"

namespace vantora {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};

struct ReleaseQueue {
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
};
// Never destroyed: meshes held in static caches may outlive every other static.
ReleaseQueue& Released() {
    static ReleaseQueue* q = new ReleaseQueue;
    return *q;
}
const std::vector<std::uint32_t> kNoIndices;
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextMeshId++) {
    submeshes_.resize(1);
}

Mesh::~Mesh() {
    auto& q = Released();
    // The lock lets a mesh be destroyed on one thread while another creates, destroys or drains.
    std::lock_guard lock(q.mutex);
    q.ids.push_back(id_);
}

void Mesh::TakeReleased(std::vector<std::uint64_t>& out) {
    auto& q = Released();
    std::lock_guard lock(q.mutex);
    // Appends, so ids already in `out` stay. Clearing under the same lock hands each id out once
    // and loses none queued in between.
    out.insert(out.end(), q.ids.begin(), q.ids.end());
    q.ids.clear();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    // Empties the lists but keeps their number, so a rebuilt mesh has the same sub-meshes as
    // before.
    for (auto& s : submeshes_) s.clear();
    bounds_ = {};
    Touch();
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    // Only the bounds follow the new positions; normals, UVs, colours and index lists keep their
    // old contents until they are set again.
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Touch();
}

void Mesh::SetUVs(std::span<const Vector2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    Touch();
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
    Touch();
}

bool Mesh::SetTriangles(std::span<const std::uint32_t> indices, int submesh) {
    if (submesh < 0) {
        Log::Error("Mesh '" + name_ + "': negative sub-mesh index " + std::to_string(submesh));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name_ + "': triangle list of sub-mesh " + std::to_string(submesh) + " has " +
                   std::to_string(indices.size()) + " indices, not a multiple of 3");
        return false;
    }
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    // With 4 vertices the valid indices are 0 to 3, and a 4 rejects the whole list. Nothing has
    // been written yet, so the previous triangles and the version stay as they were.
    for (std::uint32_t i : indices)
        if (i >= count) {
            Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(i) + " of sub-mesh " +
                       std::to_string(submesh) + " is past the " + std::to_string(count) + " vertices");
            return false;
        }
    // Setting sub-mesh 2 on a new mesh grows the count from 1 to 3 and leaves sub-mesh 1 empty.
    if (submesh >= SubMeshCount()) submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes_[static_cast<std::size_t>(submesh)].assign(indices.begin(), indices.end());
    Touch();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // At least one sub-mesh remains, even for zero or a negative count; shrinking discards the
    // lists past the end.
    submeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    Touch();
}

const std::vector<std::uint32_t>& Mesh::Triangles(int submesh) const {
    if (submesh < 0 || submesh >= SubMeshCount()) return kNoIndices;
    return submeshes_[static_cast<std::size_t>(submesh)];
}

int Mesh::IndexCount() const {
    std::size_t n = 0;
    for (auto& s : submeshes_) n += s.size();
    return static_cast<int>(n);
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3{0});
    for (auto& s : submeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3& a = vertices_[s[i]];
            const Vector3& b = vertices_[s[i + 1]];
            const Vector3& c = vertices_[s[i + 2]];
            // Clockwise triangles face the viewer in the left-handed world, so b-a x c-a points out.
            const Vector3 n = glm::cross(b - a, c - a);
            // The cross product is left unnormalised because its length is twice the triangle's
            // area: right triangles with legs of 2 and of 1 add lengths 4 and 1, so the larger one
            // counts four times as much. Vertices shared between sub-meshes are smoothed across
            // them.
            normals_[s[i]] += n;
            normals_[s[i + 1]] += n;
            normals_[s[i + 2]] += n;
        }
    for (auto& n : normals_) n = SafeNormalize(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, since starting from the zero box would pull in the origin: x from
    // 5 to 7 would come out as 0 to 7.
    bounds_.min = bounds_.max = vertices_[0];
    for (const auto& v : vertices_) {
        bounds_.min = glm::min(bounds_.min, v);
        bounds_.max = glm::max(bounds_.max, v);
    }
}

}  // namespace vantora
