#pragma once
// Four upright, unturned boxes side by side (centres and half extents by axis), so that one
// ray meets all four in a few vector operations. Empty lanes hold a point far away.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

struct BoxBlock {
    static constexpr float kEmpty = 1e30f;  // where an empty lane's box sits (never met)
    Float4 centre[3] = {
        {kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}};
    Float4 half[3] = {};
    std::uint32_t item[4] = {0, 0, 0, 0};  // what each lane stands for, to its owner

    void Set(int lane, const Vector3& c, const Vector3& h, std::uint32_t what) {
        for (int a = 0; a < 3; ++a) centre[a][lane] = c[a], half[a][lane] = h[a];
        item[lane] = what;
    }
};

// One ray, set up once for many blocks.
struct BlockRay {
    Float4 origin[3], inv[3], grow[3];
    bool level[3];  // the ray runs parallel to this axis
    float skin;

    // `skin`: a box is met by a ray that passes this close to it.
    BlockRay(const Vector3& o, const Vector3& d, const Vector3& invD, float skinMetres) : skin(skinMetres) {
        for (int a = 0; a < 3; ++a) {
            origin[a] = Float4{o[a], o[a], o[a], o[a]};
            inv[a] = Float4{invD[a], invD[a], invD[a], invD[a]};
            const float g = skinMetres * std::abs(invD[a]);
            grow[a] = Float4{g, g, g, g};
            level[a] = std::abs(d[a]) < 1e-12f;
        }
    }

    // Lanes the ray meets within `maxT` (all bits set) and where: 0 for a box that holds the
    // origin (faces and skin included), else where it enters the box itself. The same
    // operations, in the same order, as the wall index's test of one unturned box.
    Int4 Meet(const BoxBlock& b, float maxT, Float4& t) const {
        constexpr float inf = std::numeric_limits<float>::infinity();
        Float4 tNear = {-inf, -inf, -inf, -inf}, sNear = tNear, sFar = -tNear;
        Int4 ok = {-1, -1, -1, -1};
        for (int a = 0; a < 3; ++a) {
            const Float4 lo = origin[a] - b.centre[a];
            if (level[a]) {
                const Float4 away = lo < 0 ? -lo : lo;
                ok &= away <= b.half[a] + skin;
                continue;
            }
            Float4 t0 = (-b.half[a] - lo) * inv[a];
            Float4 t1 = (b.half[a] - lo) * inv[a];
            const Float4 tMin = t0 < t1 ? t0 : t1, tMax = t0 < t1 ? t1 : t0;
            tNear = tMin > tNear ? tMin : tNear;
            const Float4 s0 = tMin - grow[a], s1 = tMax + grow[a];
            sNear = s0 > sNear ? s0 : sNear;
            sFar = s1 < sFar ? s1 : sFar;
        }
        const Float4 zero = {0, 0, 0, 0};
        ok &= (sNear <= sFar) & (sFar >= zero);
        t = sNear < zero ? zero : tNear;
        const Float4 reach = {maxT, maxT, maxT, maxT};
        return ok & (t <= reach);
    }
};

// Boxes four to a block, near ones together, under blocks of four of those blocks' bounds: a ray
// looks into a block only when it meets the block's bounds.
class BoxTree {
  public:
    void Clear() {
        entries_.clear();
        leaves_.clear();
        parents_.clear();
    }
    void Add(const Vector3& centre, const Vector3& half, std::uint32_t item) {
        entries_.push_back({centre, half, item});
    }
    // Sorts what was added along a z-order curve over the floor plan and makes the blocks.
    void Finish() {
        leaves_.clear();
        parents_.clear();
        if (entries_.empty()) return;
        Vector3 lo{std::numeric_limits<float>::max()};
        for (const Entry& e : entries_) lo = glm::min(lo, e.centre);
        auto key = [&](const Entry& e) {
            const auto x = static_cast<std::uint32_t>(std::clamp((e.centre.x - lo.x) * 2.0f, 0.0f, 65535.0f));
            const auto z = static_cast<std::uint32_t>(std::clamp((e.centre.z - lo.z) * 2.0f, 0.0f, 65535.0f));
            std::uint32_t k = 0;
            for (int b = 0; b < 16; ++b) k |= ((x >> b) & 1u) << (2 * b) | ((z >> b) & 1u) << (2 * b + 1);
            return k;
        };
        // In place (a stable sort would take a buffer each time the blocks are made again).
        std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
            const std::uint32_t ka = key(a), kb = key(b);
            return ka != kb ? ka < kb : a.item < b.item;
        });
        for (std::size_t k = 0; k < entries_.size(); k += 4) {
            BoxBlock leaf;
            Vector3 bLo{std::numeric_limits<float>::max()}, bHi{-std::numeric_limits<float>::max()};
            for (std::size_t j = k; j < std::min(k + 4, entries_.size()); ++j) {
                const Entry& e = entries_[j];
                leaf.Set(static_cast<int>(j - k), e.centre, e.half, e.item);
                bLo = glm::min(bLo, e.centre - e.half), bHi = glm::max(bHi, e.centre + e.half);
            }
            const std::size_t n = leaves_.size();
            if (n % 4 == 0) parents_.emplace_back();
            parents_.back().Set(static_cast<int>(n % 4), (bLo + bHi) * 0.5f, (bHi - bLo) * 0.5f,
                                static_cast<std::uint32_t>(n));
            leaves_.push_back(leaf);
        }
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    // Calls `onMeet(item, t)` for every box the ray meets within `best`, which it returns
    // lowered (or not): later boxes are then met only within the new value.
    template <typename F>
    void Meet(const BlockRay& ray, float best, F&& onMeet) const {
        for (const BoxBlock& parent : parents_) {
            Float4 at;
            const Int4 near = ray.Meet(parent, best, at);
            if (!(near[0] | near[1] | near[2] | near[3])) continue;
            for (int p = 0; p < 4; ++p) {
                if (!near[p]) continue;
                const BoxBlock& leaf = leaves_[parent.item[p]];
                const Int4 met = ray.Meet(leaf, best, at);
                if (!(met[0] | met[1] | met[2] | met[3])) continue;
                for (int lane = 0; lane < 4; ++lane)
                    if (met[lane] && at[lane] <= best) best = onMeet(leaf.item[lane], at[lane]);
            }
        }
    }

  private:
    struct Entry {
        Vector3 centre, half;
        std::uint32_t item;
    };
    std::vector<Entry> entries_;
    std::vector<BoxBlock> leaves_, parents_;
};

}  // namespace vantora
