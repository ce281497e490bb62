#include "engine/physics/StaticWallIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantora {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMaxCells = 256;  // per axis
constexpr float kBoxSkin = StaticWallIndex::kBoxSkin;
}  // namespace

void StaticWallIndex::Clear() {
    source_.clear();
    boxes_.clear();
    cellStart_.clear();
    cellItems_.clear();
    global_.clear();
    groups_.clear();
    turned_.clear();
    stamp_.clear();
    count_ = -1;
    nx_ = nz_ = 0;
}

void StaticWallIndex::Build(std::span<const WallBox> boxes, float cellSize,
                            std::span<const std::uint32_t> bits) {
    Clear();
    if (boxes.empty()) return;
    source_.assign(boxes.begin(), boxes.end());
    cell_ = cellSize > 0.05f ? cellSize : 2.0f;
    minX_ = minZ_ = kInf;
    maxX_ = maxZ_ = -kInf;
    struct Rect {
        float x0, z0, x1, z1;
    };
    std::vector<Rect> rects;
    rects.reserve(boxes.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const WallBox& w = boxes[k];
        const float r = w.yaw * kDeg2Rad;
        const float c = std::cos(r), s = std::sin(r);
        Packed p{w.center.x,
                 w.center.y,
                 w.center.z,
                 std::abs(w.halfExtents.x),
                 std::abs(w.halfExtents.y),
                 std::abs(w.halfExtents.z),
                 c,
                 s,
                 w.yaw == 0.0f,
                 k < bits.size() ? bits[k] : ~0u};
        if (p.axisAligned) p.cosYaw = 1, p.sinYaw = 0;
        boxes_.push_back(p);
        // Footprint extents of the turned box: local x maps to (c, -s), local z to (s, c).
        const float ex = std::abs(p.cosYaw) * p.hx + std::abs(p.sinYaw) * p.hz;
        const float ez = std::abs(p.sinYaw) * p.hx + std::abs(p.cosYaw) * p.hz;
        Rect rc{p.cx - ex, p.cz - ez, p.cx + ex, p.cz + ez};
        rects.push_back(rc);
        minX_ = std::min(minX_, rc.x0), minZ_ = std::min(minZ_, rc.z0);
        maxX_ = std::max(maxX_, rc.x1), maxZ_ = std::max(maxZ_, rc.z1);
    }
    // Grow the cell when the level is too large for the grid's limit.
    cell_ = std::max({cell_, (maxX_ - minX_) / kMaxCells, (maxZ_ - minZ_) / kMaxCells});
    invCell_ = 1.0f / cell_;
    nx_ = std::clamp(static_cast<int>(std::ceil((maxX_ - minX_) * invCell_)), 1, kMaxCells);
    nz_ = std::clamp(static_cast<int>(std::ceil((maxZ_ - minZ_) * invCell_)), 1, kMaxCells);
    auto cellRange = [&](const Rect& rc, int& ix0, int& iz0, int& ix1, int& iz1) {
        ix0 = std::clamp(static_cast<int>(std::floor((rc.x0 - minX_) * invCell_)), 0, nx_ - 1);
        ix1 = std::clamp(static_cast<int>(std::floor((rc.x1 - minX_) * invCell_)), 0, nx_ - 1);
        iz0 = std::clamp(static_cast<int>(std::floor((rc.z0 - minZ_) * invCell_)), 0, nz_ - 1);
        iz1 = std::clamp(static_cast<int>(std::floor((rc.z1 - minZ_) * invCell_)), 0, nz_ - 1);
    };
    // Boxes that cover much of the grid (the floor) are tested once per ray, not per cell.
    std::vector<char> global(rects.size(), 0);
    for (std::size_t b = 0; b < rects.size(); ++b) {
        int ix0, iz0, ix1, iz1;
        cellRange(rects[b], ix0, iz0, ix1, iz1);
        if (static_cast<long>(ix1 - ix0 + 1) * (iz1 - iz0 + 1) * 4 > static_cast<long>(nx_) * nz_) {
            global[b] = 1;
            global_.push_back(static_cast<std::uint32_t>(b));
        }
    }
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(nx_ * nz_) + 1, 0);
    for (std::size_t b = 0; b < rects.size(); ++b) {
        if (global[b]) continue;
        const Rect& rc = rects[b];
        int ix0, iz0, ix1, iz1;
        cellRange(rc, ix0, iz0, ix1, iz1);
        for (int z = iz0; z <= iz1; ++z)
            for (int x = ix0; x <= ix1; ++x) ++counts[static_cast<std::size_t>(z * nx_ + x)];
    }
    cellStart_.assign(counts.size(), 0);
    for (std::size_t i = 1; i < counts.size(); ++i) cellStart_[i] = cellStart_[i - 1] + counts[i - 1];
    cellItems_.assign(cellStart_.back(), 0);
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t b = 0; b < rects.size(); ++b) {
        if (global[b]) continue;
        int ix0, iz0, ix1, iz1;
        cellRange(rects[b], ix0, iz0, ix1, iz1);
        for (int z = iz0; z <= iz1; ++z)
            for (int x = ix0; x <= ix1; ++x)
                cellItems_[fill[static_cast<std::size_t>(z * nx_ + x)]++] = static_cast<std::uint32_t>(b);
    }
    stamp_.assign(boxes_.size(), 0);
    query_ = 0;
    for (std::size_t b = 0; b < boxes_.size(); ++b) {
        const Packed& p = boxes_[b];
        if (!p.axisAligned) {
            turned_.push_back(static_cast<std::uint32_t>(b));
            continue;
        }
        auto g =
            std::find_if(groups_.begin(), groups_.end(), [&](const Group& e) { return e.bits == p.bits; });
        if (g == groups_.end()) g = groups_.insert(groups_.end(), Group{p.bits, {}});
        g->boxes.Add({p.cx, p.cy, p.cz}, {p.hx, p.hy, p.hz}, static_cast<std::uint32_t>(b));
    }
    for (Group& g : groups_) g.boxes.Finish();
}

int StaticWallIndex::CountOn(std::uint32_t mask) const {
    if (count_ >= 0 && countMask_ == mask) return count_;
    int count = 0;
    for (const Group& g : groups_)
        if (g.bits & mask) count += g.boxes.Count();
    for (const std::uint32_t b : turned_) count += (boxes_[b].bits & mask) != 0;
    countMask_ = mask, count_ = count;
    return count;
}

inline __attribute__((always_inline)) bool StaticWallIndex::RaycastEvery(const BlockRay& ray,
                                                                         float maxDistance,
                                                                         std::uint32_t mask, int& box,
                                                                         float& t, int& axis) const {
    if (CountOn(mask) > kBlockLimit) return false;
    box = -1;
    if (!(maxDistance >= 0)) return true;
    float best = maxDistance;
    std::uint32_t bestRank = 0;  // group and rank of the box kept: the first among equals
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        const Group& g = groups_[gi];
        if (!(g.bits & mask)) continue;
        g.boxes.Meet<true>(ray, best, [&](std::uint32_t b, std::uint32_t rank, const BlockMeet& m, int lane) {
            const float at = m.t[lane];
            const std::uint32_t r = static_cast<std::uint32_t>(gi) << 20 | rank;
            if (box < 0 || at < best || (at == best && r < bestRank))
                best = at, bestRank = r, box = static_cast<int>(b), t = at, axis = m.Axis(lane, ray.level);
            return best;
        });
    }
    bool turned = false;
    for (const std::uint32_t b : turned_) {
        float tb = 0;
        int ab = 0;
        if ((boxes_[b].bits & mask) && TestBox(boxes_[b], ray.o, ray.d, ray.invD, best, tb, ab) &&
            (box < 0 || tb < best))
            best = tb, box = static_cast<int>(b), turned = true;
    }
    // The entry face of a turned box kept, from the one-box test (the same arithmetic).
    if (turned &&
        !TestBox(boxes_[static_cast<std::size_t>(box)], ray.o, ray.d, ray.invD, maxDistance, t, axis))
        box = -1;
    return true;
}

// Slab test in the box's own frame; reports the entry when it lies in [0, maxT]. Height first:
// sight rays run level, so most boxes they pass (the floor, low props) are out of their height
// at once; the rest is the slab test in the order x, y, z (ties go to the earlier axis). Whether
// the ray meets the box is decided on the box grown by kBoxSkin, where it enters on the box itself.
bool StaticWallIndex::TestBox(const Packed& b, const Vector3& o, const Vector3& d, const Vector3& invD,
                              float maxT, float& t, int& entryAxis) const {
    const float oy = o.y - b.cy;
    const bool levelY = std::abs(d.y) < 1e-12f;
    if (levelY && std::abs(oy) > b.hy + kBoxSkin) return false;
    float ox = o.x - b.cx, oz = o.z - b.cz;
    float dx = d.x, dz = d.z, ix = invD.x, iz = invD.z;
    if (!b.axisAligned) {
        const float lx = ox * b.cosYaw - oz * b.sinYaw;
        const float lz = ox * b.sinYaw + oz * b.cosYaw;
        ox = lx, oz = lz;
        const float ldx = d.x * b.cosYaw - d.z * b.sinYaw;
        const float ldz = d.x * b.sinYaw + d.z * b.cosYaw;
        dx = ldx, dz = ldz;
        ix = 1.0f / dx, iz = 1.0f / dz;
    }
    float tNear = -kInf;               // entry into the box
    float sNear = -kInf, sFar = kInf;  // the stretch in the grown box
    int axis = -1;
    // One axis of the slab test; false when the ray misses the grown box.
    auto slab = [&](float lo, float li, float he, int a) {
        float t0 = (-he - lo) * li;
        float t1 = (he - lo) * li;
        if (t0 > t1) std::swap(t0, t1);
        const float grow = kBoxSkin * std::abs(li);
        if (t0 > tNear) tNear = t0, axis = a;
        sNear = std::max(sNear, t0 - grow);
        sFar = std::min(sFar, t1 + grow);
        return !(sNear > sFar);
    };
    if (std::abs(dx) < 1e-12f) {
        if (std::abs(ox) > b.hx + kBoxSkin) return false;
    } else if (!slab(ox, ix, b.hx, 0)) {
        return false;
    }
    if (!levelY && !slab(oy, invD.y, b.hy, 1)) return false;
    if (std::abs(dz) < 1e-12f) {
        if (std::abs(oz) > b.hz + kBoxSkin) return false;
    } else if (!slab(oz, iz, b.hz, 2)) {
        return false;
    }
    if (sFar < 0.0f) return false;  // the box lies behind the origin
    if (sNear < 0.0f) {
        // The origin lies in the box or on its faces: the ray stops where it starts.
        t = 0, entryAxis = -1;
        return true;
    }
    if (axis < 0 || tNear > maxT) return false;
    t = std::max(tNear, 0.0f), entryAxis = axis;
    return true;
}

// The hit's point and normal, worked out once for the hit that is kept (writing them for every
// box the ray enters cost more than the test).
inline __attribute__((always_inline)) WallHit StaticWallIndex::MakeHit(int box, const Vector3& o,
                                                                       const Vector3& d, float t,
                                                                       int axis) const {
    const Packed& b = boxes_[static_cast<std::size_t>(box)];
    const float ld[3] = {b.axisAligned ? d.x : d.x * b.cosYaw - d.z * b.sinYaw, d.y,
                         b.axisAligned ? d.z : d.x * b.sinYaw + d.z * b.cosYaw};
    WallHit hit;
    hit.distance = t;
    hit.point = o + d * t;
    hit.box = box;
    if (axis < 0) {  // started in the box
        hit.normal = -d;
        return hit;
    }
    float n[3] = {0, 0, 0};
    n[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
    // Back to the world frame: local x -> (c, 0, -s), local z -> (s, 0, c).
    hit.normal = b.axisAligned
                     ? Vector3{n[0], n[1], n[2]}
                     : Vector3{n[0] * b.cosYaw + n[2] * b.sinYaw, n[1], -n[0] * b.sinYaw + n[2] * b.cosYaw};
    return hit;
}

template <typename F>
void StaticWallIndex::Traverse(const Vector3& o, const Vector3& d, float maxDistance, std::uint32_t mask,
                               bool all, F&& onHit) const {
    if (boxes_.empty() || !(maxDistance >= 0)) return;
    // One division per axis; the rest multiplies by the inverse.
    const Vector3 invD{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    // Clip the ray's floor-plan path to the grid.
    float t0 = 0, t1 = maxDistance;
    const float pos[2] = {o.x, o.z}, dir[2] = {d.x, d.z}, inv[2] = {invD.x, invD.z}, lo[2] = {minX_, minZ_},
                hi[2] = {maxX_, maxZ_};
    for (int a = 0; a < 2; ++a) {
        if (std::abs(dir[a]) < 1e-12f) {
            if (pos[a] < lo[a] || pos[a] > hi[a]) return;
            continue;
        }
        float ta = (lo[a] - pos[a]) * inv[a], tb = (hi[a] - pos[a]) * inv[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        if (t0 > t1) return;
    }
    if (++query_ == 0) {  // stamp wrap-around: start afresh
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    const float sx = o.x + d.x * t0, sz = o.z + d.z * t0;
    int ix = std::clamp(static_cast<int>(std::floor((sx - minX_) * invCell_)), 0, nx_ - 1);
    int iz = std::clamp(static_cast<int>(std::floor((sz - minZ_) * invCell_)), 0, nz_ - 1);
    const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    const int stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
    const float tDeltaX = stepX ? cell_ * std::abs(invD.x) : kInf;
    const float tDeltaZ = stepZ ? cell_ * std::abs(invD.z) : kInf;
    float tMaxX = stepX ? (minX_ + static_cast<float>(ix + (stepX > 0)) * cell_ - o.x) * invD.x : kInf;
    float tMaxZ = stepZ ? (minZ_ + static_cast<float>(iz + (stepZ > 0)) * cell_ - o.z) * invD.z : kInf;
    float best = maxDistance;
    float t = 0;
    int axis = 0;
    for (const std::uint32_t b : global_) {
        if ((boxes_[b].bits & mask) == 0) continue;
        if (TestBox(boxes_[b], o, d, invD, all ? maxDistance : best, t, axis)) {
            if (!all) best = t;
            if (!onHit(static_cast<int>(b), t, axis)) return;
        }
    }
    // Tests the boxes of cell (x, z) not tested yet; false once the caller wants no more.
    auto visit = [&](int x, int z) {
        const std::size_t c = static_cast<std::size_t>(z * nx_ + x);
        for (std::uint32_t k = cellStart_[c], e = cellStart_[c + 1]; k < e; ++k) {
            const std::uint32_t b = cellItems_[k];
            if (stamp_[b] == query_) continue;
            stamp_[b] = query_;
            if ((boxes_[b].bits & mask) == 0) continue;
            if (TestBox(boxes_[b], o, d, invD, all ? maxDistance : best, t, axis)) {
                if (!all) best = t;
                if (!onHit(static_cast<int>(b), t, axis)) return false;
            }
        }
        return true;
    };
    // A ray through a cell's corner (to within the skin) steps diagonally past two cells that
    // may hold a box it grazes there: those are looked into as well.
    const float cornerGap = 4 * kBoxSkin * (std::abs(invD.x) + std::abs(invD.z));
    for (;;) {
        if (!visit(ix, iz)) return;
        const float tExit = std::min(tMaxX, tMaxZ);
        if (tExit > t1 || (!all && best <= tExit)) return;
        if (stepX && stepZ && std::abs(tMaxX - tMaxZ) <= cornerGap) {
            const int besideX = ix + stepX, besideZ = iz + stepZ;
            if (besideX >= 0 && besideX < nx_ && !visit(besideX, iz)) return;
            if (besideZ >= 0 && besideZ < nz_ && !visit(ix, besideZ)) return;
        }
        if (tMaxX < tMaxZ) {
            ix += stepX, tMaxX += tDeltaX;
            if (ix < 0 || ix >= nx_) return;
        } else {
            iz += stepZ, tMaxZ += tDeltaZ;
            if (iz < 0 || iz >= nz_) return;
        }
    }
}

bool StaticWallIndex::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                              WallHit& hit, std::uint32_t mask) const {
    const Vector3 invD{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    return Raycast(BlockRay(origin, direction, invD), maxDistance, hit, mask);
}

bool StaticWallIndex::Raycast(const BlockRay& ray, float maxDistance, WallHit& hit,
                              std::uint32_t mask) const {
    int box = -1, entryAxis = 0;
    float nearest = 0;
    if (!RaycastEvery(ray, maxDistance, mask, box, nearest, entryAxis))
        Traverse(ray.o, ray.d, maxDistance, mask, false, [&](int b, float t, int axis) {
            if (box < 0 || t < nearest) box = b, nearest = t, entryAxis = axis;
            return true;
        });
    if (box < 0) return false;
    hit = MakeHit(box, ray.o, ray.d, nearest, entryAxis);
    return true;
}

void StaticWallIndex::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 std::vector<WallHit>& out, std::uint32_t mask) const {
    Traverse(origin, direction, maxDistance, mask, true, [&](int b, float t, int axis) {
        out.push_back(MakeHit(b, origin, direction, t, axis));
        return true;
    });
}

void StaticWallIndex::BoxesNear(const Vector3& center, float radius, std::uint32_t mask,
                                std::vector<Footprint>& out) const {
    if (boxes_.empty() || !(radius >= 0)) return;
    if (++query_ == 0) {  // stamp wrap-around: start afresh
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    const float r2 = radius * radius;
    auto take = [&](std::uint32_t b) {
        const Packed& p = boxes_[b];
        if ((p.bits & mask) == 0) return;
        const float ex = std::abs(p.cosYaw) * p.hx + std::abs(p.sinYaw) * p.hz + kBoxSkin;
        const float ez = std::abs(p.sinYaw) * p.hx + std::abs(p.cosYaw) * p.hz + kBoxSkin;
        const float nx = std::max(std::abs(center.x - p.cx) - ex, 0.0f);
        const float nz = std::max(std::abs(center.z - p.cz) - ez, 0.0f);
        if (nx * nx + nz * nz > r2 * (1 + 1e-5f) + 1e-6f) return;
        out.push_back({b, p.cx - ex, p.cz - ez, p.cx + ex, p.cz + ez});
    };
    for (const std::uint32_t b : global_) take(b);
    auto cellOf = [&](float v, float lo, int n) {
        return std::clamp(static_cast<int>(std::floor((v - lo) * invCell_)), 0, n - 1);
    };
    // The cells under the disc's square (boxes past the grid's edge are filed in its edge cells).
    const int x0 = cellOf(center.x - radius, minX_, nx_), x1 = cellOf(center.x + radius, minX_, nx_);
    const int z0 = cellOf(center.z - radius, minZ_, nz_), z1 = cellOf(center.z + radius, minZ_, nz_);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(z * nx_ + x);
            for (std::uint32_t k = cellStart_[c], e = cellStart_[c + 1]; k < e; ++k) {
                const std::uint32_t b = cellItems_[k];
                if (stamp_[b] == query_) continue;
                stamp_[b] = query_;
                take(b);
            }
        }
}

bool StaticWallIndex::RaycastAmong(std::span<const std::uint32_t> boxes, const Vector3& origin,
                                   const Vector3& direction, float maxDistance, WallHit& hit,
                                   std::uint32_t mask) const {
    if (!(maxDistance >= 0)) return false;
    const Vector3 invD{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    int box = -1, entryAxis = 0;
    float nearest = maxDistance, t = 0;
    int axis = 0;
    for (const std::uint32_t b : boxes)
        if ((boxes_[b].bits & mask) && TestBox(boxes_[b], origin, direction, invD, nearest, t, axis) &&
            (box < 0 || t < nearest))
            box = static_cast<int>(b), nearest = t, entryAxis = axis;
    if (box < 0) return false;
    hit = MakeHit(box, origin, direction, nearest, entryAxis);
    return true;
}

}  // namespace vantora
