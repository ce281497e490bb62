#pragma once
// A flat 2D grid over the level's static wall boxes for fast ray casts. The world is a
// horizontal floor with upright walls, so a ray's path over the floor plan picks the few
// boxes worth an exact test. Single-threaded: queries share a scratch stamp buffer.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BoxBlock.h"

namespace vantora {

// An upright box: centre, half extents in its own frame, and its yaw (degrees) about +Y.
struct WallBox {
    Vector3 center{0};
    Vector3 halfExtents{0.5f};
    float yaw = 0;
};

// Where a ray meets a wall box.
struct WallHit {
    float distance = 0;
    Vector3 point{0};
    Vector3 normal{0};
    int box = -1;  // index into the boxes given to Build
};

class StaticWallIndex {
  public:
    // A ray that passes this close (metres) to a box strikes it: rounding must not decide whether
    // a ray cast exactly through a corner (a guard's diagonal from a tile's centre) gets past it.
    static constexpr float kBoxSkin = BlockRay::kSkin;

    // Replaces the index with these boxes; `cellSize` is the grid's cell edge in metres.
    // `bits` (empty, or one per box) tags each box with layer bits that ray masks select.
    void Build(std::span<const WallBox> boxes, float cellSize = 2.0f,
               std::span<const std::uint32_t> bits = {});
    void Clear();
    bool Empty() const { return boxes_.empty(); }
    int BoxCount() const { return static_cast<int>(boxes_.size()); }
    const WallBox& Box(int i) const { return source_[static_cast<std::size_t>(i)]; }

    // Nearest box the ray enters within [0, maxDistance] (inclusive); `direction` is a unit
    // vector. Boxes are closed (a ray along a face, such as one at floor height past a wall
    // standing on the floor, strikes it; see kBoxSkin) and solid: a ray that starts in a box or on its faces
    // stops there, at distance 0 with the normal against the direction. Boxes whose bits miss
    // `mask` are passed through.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, WallHit& hit,
                 std::uint32_t mask = ~0u) const;
    // The same for a ray already set up, with kBoxSkin, by a caller that tests more with it.
    bool Raycast(const BlockRay& ray, float maxDistance, WallHit& hit, std::uint32_t mask = ~0u) const;

    // Appends to `out` every box the ray enters within maxDistance, each once, in traversal
    // order (not sorted by distance).
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                    std::vector<WallHit>& out, std::uint32_t mask = ~0u) const;

    // A box's footprint on the floor plan (a turned box's bounds there).
    struct Footprint {
        std::uint32_t box;
        float x0, z0, x1, z1;
    };
    // Appends to `out`, each once, every box on `mask` whose footprint comes within `radius` of
    // `center` on the floor plan: all that a ray from inside that disc and no longer than the
    // radius can enter (many rays from one spot gather them once).
    void BoxesNear(const Vector3& center, float radius, std::uint32_t mask,
                   std::vector<Footprint>& out) const;
    // Raycast's answer (distance, point) for a ray that can enter no box but `boxes`.
    bool RaycastAmong(std::span<const std::uint32_t> boxes, const Vector3& origin, const Vector3& direction,
                      float maxDistance, WallHit& hit, std::uint32_t mask = ~0u) const;

  private:
    struct Packed {
        float cx, cy, cz;
        float hx, hy, hz;
        float cosYaw, sinYaw;
        bool axisAligned;
        std::uint32_t bits;  // layer bits given to Build
    };
    // The unturned boxes of one set of layer bits, four to a block; a ray that asks for few
    // boxes meets every one of them this way instead of walking the grid.
    struct Group {
        std::uint32_t bits = 0;
        BoxTree boxes;
    };
    static constexpr int kBlockLimit = 1024;  // boxes on a ray's layers up to which the blocks serve
    // Nearest box by testing every box on the mask's layers; false when there are too many.
    bool RaycastEvery(const BlockRay& ray, float maxDistance, std::uint32_t mask, int& box, float& t,
                      int& axis) const;
    // How many boxes the mask's layers hold.
    int CountOn(std::uint32_t mask) const;
    template <typename F>
    void Traverse(const Vector3& origin, const Vector3& dir, float maxDistance, std::uint32_t mask, bool all,
                  F&& onHit) const;
    // Whether the ray meets `b` within [0, maxT]: where (`t`) and through which local axis
    // (-1: it starts in the box).
    bool TestBox(const Packed& b, const Vector3& o, const Vector3& d, const Vector3& invD, float maxT,
                 float& t, int& entryAxis) const;
    WallHit MakeHit(int box, const Vector3& o, const Vector3& d, float t, int axis) const;

    std::vector<WallBox> source_;
    std::vector<Packed> boxes_;
    std::vector<std::uint32_t> cellStart_;  // nx*nz+1 offsets into cellItems_
    std::vector<std::uint32_t> cellItems_;
    std::vector<std::uint32_t> global_;         // boxes tested once per ray (they cover much of the grid)
    std::vector<Group> groups_;                 // the unturned boxes by layer bits
    std::vector<std::uint32_t> turned_;         // the turned ones
    mutable std::vector<std::uint32_t> stamp_;  // last query that tested each box
    mutable std::uint32_t query_ = 0;
    mutable std::uint32_t countMask_ = 0;  // the mask CountOn last answered, and its answer
    mutable int count_ = -1;
    float minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0, cell_ = 2, invCell_ = 0.5f;
    int nx_ = 0, nz_ = 0;
};

}  // namespace vantora
