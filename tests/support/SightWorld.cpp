/*
 * Answers sight rays and overlap queries over fixed boxes and over spheres that follow game
 * objects. Boxes are sorted into a flat grid over x and z, which Raycast rebuilds on the first ray
 * after a box was added, when revision_ has moved past gridRevision_. Spheres stay out of the grid
 * because their objects move; each query reads their current positions. Raycast considers both
 * kinds, OverlapSphere only spheres.
 */
#include "tests/support/SightWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"

namespace vantora::game {

int SightWorld::AddBox(const Vector3& center, const Vector3& halfExtents, int layer) {
    // RayBox and the grid rely on min not exceeding max, which a negative half extent would break.
    const Vector3 h = glm::abs(halfExtents);
    // A layer outside 0 to 31 gets no bit, so no mask finds the box, and the shift stays defined.
    boxes_.push_back(Box{center - h, center + h, layer >= 0 && layer < 32 ? 1u << layer : 0u});
    // Makes the next ray rebuild the grid and makes ChangedSince report the new box.
    ++revision_;
    return static_cast<int>(boxes_.size()) - 1;
}

std::uint64_t SightWorld::AddSphere(GameObject& object, const Vector3& offset, float radius, int layer) {
    // Ids come from a counter, so removing spheres never frees an id for reuse, unlike a position
    // in the vector.
    const std::uint64_t id = nextSphereId_++;
    spheres_.push_back(
        Sphere{id, Handle<GameObject>(object), offset, radius, layer >= 0 && layer < 32 ? 1u << layer : 0u});
    // Bits are only added here; RemoveColliders leaves them, so ChangedSince may report a change
    // too often but not miss a sphere.
    sphereLayers_ |= spheres_.back().layerBit;
    return id;
}

void SightWorld::RemoveColliders(const GameObject& object) {
    std::erase_if(spheres_, [&](const Sphere& s) { return s.object.Get() == &object; });
}

bool SightWorld::ChangedSince(std::uint64_t serial, const Vector3&, float, std::uint32_t mask) const {
    // Spheres move without touching revision_, so a mask that includes a sphere layer always
    // counts as changed. Position and radius are ignored.
    return serial != revision_ || (mask & sphereLayers_) != 0;
}

void SightWorld::BuildGrid() {
    gridRevision_ = revision_;
    cellStart_.clear();
    cellItems_.clear();
    // One stamp per box, reset together with stamp_ so no box looks already tested.
    boxStamp_.assign(boxes_.size(), 0);
    stamp_ = 0;
    if (boxes_.empty()) {
        cellsX_ = cellsZ_ = 0;
        return;
    }
    float minX = boxes_[0].min.x, minZ = boxes_[0].min.z, maxX = boxes_[0].max.x, maxZ = boxes_[0].max.z;
    for (const Box& b : boxes_) {
        minX = std::min(minX, b.min.x);
        minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.max.x);
        maxZ = std::max(maxZ, b.max.z);
    }
    gridMinX_ = minX;
    gridMinZ_ = minZ;
    // Rounds up so the last partial cell is kept: a width of 10 with cells of 4 gives 3. At least
    // one cell remains when the boxes have no width.
    cellsX_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cellSize_)));
    cellsZ_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / cellSize_)));
    const int cells = cellsX_ * cellsZ_;
    std::vector<int> counts(cells + 1, 0);
    auto range = [&](const Box& b, int& x0, int& x1, int& z0, int& z1) {
        // The clamp matters at the far edge: with 2 cells of size 4, x = 8 gives index 2, which
        // becomes 1.
        x0 = std::clamp(static_cast<int>((b.min.x - gridMinX_) / cellSize_), 0, cellsX_ - 1);
        x1 = std::clamp(static_cast<int>((b.max.x - gridMinX_) / cellSize_), 0, cellsX_ - 1);
        z0 = std::clamp(static_cast<int>((b.min.z - gridMinZ_) / cellSize_), 0, cellsZ_ - 1);
        z1 = std::clamp(static_cast<int>((b.max.z - gridMinZ_) / cellSize_), 0, cellsZ_ - 1);
    };
    for (const Box& b : boxes_) {
        int x0, x1, z0, z1;
        range(b, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++counts[z * cellsX_ + x + 1];
    }
    // Turns counts into start offsets: cells holding 2, 0 and 3 boxes give 0, 2, 2, 5. Cell c then
    // owns the items from entry c up to entry c + 1.
    for (int c = 0; c < cells; ++c) counts[c + 1] += counts[c];
    cellStart_ = counts;
    cellItems_.assign(counts[cells], 0);
    // A write cursor per cell, kept apart so that cellStart_ is not advanced.
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        int x0, x1, z0, z1;
        range(boxes_[i], x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cellItems_[fill[z * cellsX_ + x]++] = i;
    }
}

// Slab test; a ray starting inside the box does not strike it.
bool SightWorld::RayBox(const Box& b, const Vector3& o, const Vector3& invD, float maxT, float& t) const {
    float t0 = 0.0f, t1 = maxT;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (o[a] <= b.min[a] || o[a] >= b.max[a]) inside = false;
        // A zero direction component makes invD infinite. Between the planes this gives minus and
        // plus infinity, which leaves the interval alone; outside them both have the same sign and
        // the interval empties.
        float n = (b.min[a] - o[a]) * invD[a];
        float f = (b.max[a] - o[a]) * invD[a];
        if (std::isnan(n) || std::isnan(f)) {
            // Parallel to this slab and on its boundary plane.
            if (o[a] < b.min[a] || o[a] > b.max[a]) return false;
            continue;
        }
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    if (inside) return false;
    // The entry distance: from x = 0 along +x, a box from 2 to 4 is struck at 2.
    t = t0;
    return true;
}

bool SightWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                         std::uint32_t mask, SightHit& hit) {
    ++rayCount_;
    const Vector3 d = SafeNormalize(direction);
    // Written as a negation so that a NaN distance is refused too.
    if (d == Vector3{0} || !(maxDistance > 0)) return false;
    if (gridRevision_ != revision_) BuildGrid();
    const Vector3 invD{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
    float best = std::numeric_limits<float>::infinity();

    // Spheres (few): brute force.
    for (const Sphere& s : spheres_) {
        if (!(s.layerBit & mask)) continue;
        GameObject* g = s.object.Get();
        if (!g || !g->ActiveInHierarchy()) continue;
        const Vector3 c = g->GetTransform().Position() + s.offset;
        const Vector3 oc = origin - c;
        const float bq = glm::dot(oc, d);
        // With d of unit length the quadratic's leading factor is 1. A centre 5 ahead with radius
        // 1 gives bq = -5, cq = 24, disc = 1 and a hit at 4.
        const float cq = glm::dot(oc, oc) - s.radius * s.radius;
        if (cq <= 0) continue;  // starts inside
        const float disc = bq * bq - cq;
        if (disc < 0) continue;
        const float t = -bq - std::sqrt(disc);
        if (t >= 0 && t <= maxDistance && t < best) best = t;
    }

    if (cellsX_ > 0) {
        // A box can lie in several cells; the stamp lets each ray test it once. When the counter
        // wraps to 0, old stamps are cleared so they can't match again.
        if (++stamp_ == 0) {
            std::fill(boxStamp_.begin(), boxStamp_.end(), 0u);
            stamp_ = 1;
        }
        // Clip the ray's floor projection to the grid rectangle.
        const float gx0 = gridMinX_, gz0 = gridMinZ_;
        const float gx1 = gridMinX_ + cellsX_ * cellSize_, gz1 = gridMinZ_ + cellsZ_ * cellSize_;
        // A sphere already struck shortens the walk, since boxes beyond it cannot win.
        float tEnter = 0, tExit = std::min(maxDistance, best);
        bool overlaps = true;
        const float lo[2] = {gx0, gz0}, hi[2] = {gx1, gz1};
        const float o2[2] = {origin.x, origin.z}, inv2[2] = {invD.x, invD.z};
        for (int a = 0; a < 2 && overlaps; ++a) {
            if (!std::isfinite(inv2[a])) {
                if (o2[a] < lo[a] || o2[a] > hi[a]) overlaps = false;
                continue;
            }
            float n = (lo[a] - o2[a]) * inv2[a], f = (hi[a] - o2[a]) * inv2[a];
            if (n > f) std::swap(n, f);
            tEnter = std::max(tEnter, n);
            tExit = std::min(tExit, f);
            if (tEnter > tExit) overlaps = false;
        }
        if (overlaps) {
            const float px = origin.x + d.x * tEnter, pz = origin.z + d.z * tEnter;
            int cx = std::clamp(static_cast<int>((px - gx0) / cellSize_), 0, cellsX_ - 1);
            int cz = std::clamp(static_cast<int>((pz - gz0) / cellSize_), 0, cellsZ_ - 1);
            const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
            const float inf = std::numeric_limits<float>::infinity();
            // Distance along the ray to the cell's next edge on one axis, infinite if the ray
            // never crosses one.
            auto boundary = [&](int c, int step, float g0, float inv, float o) {
                if (!std::isfinite(inv)) return inf;
                const float edge = g0 + (c + (step > 0 ? 1 : 0)) * cellSize_;
                return (edge - o) * inv;
            };
            float nextX = boundary(cx, stepX, gx0, invD.x, origin.x);
            float nextZ = boundary(cz, stepZ, gz0, invD.z, origin.z);
            const float dtX = std::isfinite(invD.x) ? cellSize_ * std::abs(invD.x) : inf;
            const float dtZ = std::isfinite(invD.z) ? cellSize_ * std::abs(invD.z) : inf;
            for (;;) {
                const int cell = cz * cellsX_ + cx;
                for (int k = cellStart_[cell], e = cellStart_[cell + 1]; k < e; ++k) {
                    const int bi = cellItems_[k];
                    if (boxStamp_[bi] == stamp_) continue;
                    boxStamp_[bi] = stamp_;
                    const Box& b = boxes_[bi];
                    if (!(b.layerBit & mask)) continue;
                    float t;
                    if (RayBox(b, origin, invD, std::min(maxDistance, best), t) && t < best) best = t;
                }
                const float cellExit = std::min(nextX, nextZ);
                // A box listed in this cell may be struck further on, so a hit ends the walk only
                // if it lies within the cell. A vertical ray has infinite exits and stops after
                // one cell.
                if (best <= cellExit || cellExit > tExit) break;
                if (nextX < nextZ) {
                    cx += stepX;
                    nextX += dtX;
                    if (cx < 0 || cx >= cellsX_) break;
                } else {
                    cz += stepZ;
                    nextZ += dtZ;
                    if (cz < 0 || cz >= cellsZ_) break;
                }
            }
        }
    }
    // With a finite range, a ray that struck nothing still has an infinite best and fails here,
    // leaving hit untouched.
    if (!(best <= maxDistance)) return false;
    hit.distance = best;
    hit.point = origin + d * best;
    return true;
}

void SightWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t mask,
                               std::vector<SightCollider>& out) {
    out.clear();
    for (const Sphere& s : spheres_) {
        if (!(s.layerBit & mask)) continue;
        GameObject* g = s.object.Get();
        if (!g || !g->ActiveInHierarchy()) continue;
        const Vector3 c = g->GetTransform().Position() + s.offset;
        // Touching counts: radii 2 and 1 overlap at a centre distance of exactly 3.
        const float r = radius + s.radius;
        if (SqrMagnitude(c - center) <= r * r) out.push_back(SightCollider{s.id, g, c});
    }
}

}  // namespace vantora::game
