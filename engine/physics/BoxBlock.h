#pragma once
// Four upright, unturned boxes side by side (centres and half extents by axis), so that one
// ray meets all four in a few vector operations. Empty lanes hold a point far away.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vantora {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// a < b ? a : b, lane by lane (the compiler does not make the one instruction of it alone).
inline Float4 Min4(Float4 a, Float4 b) {
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
}
// a > b ? a : b, lane by lane.
inline Float4 Max4(Float4 a, Float4 b) {
#if defined(__SSE__)
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
}
// |a|, lane by lane.
inline Float4 Abs4(Float4 a) {
    return reinterpret_cast<Float4>(reinterpret_cast<Int4>(a) & 0x7fffffff);
}
// Bit k set where lane k of the mask is.
inline int Lanes4(Int4 m) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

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

// Four boxes as seen from one spot (a BoxTree's view round an origin): what a ray from there
// needs of them, worked out once for all its rays.
struct NearBlock {
    Float4 n0[3], n1[3];  // by axis: -half - (origin - centre) and half - (origin - centre)
    Int4 along[3];        // by axis: lanes whose slab holds the origin (a ray along the axis stays in it)
    float near = 0;       // no lane's box lies nearer the origin on the floor plan than this
    std::uint32_t item[4] = {0, 0, 0, 0};
    std::uint32_t rank[4] = {0, 0, 0, 0};  // each lane's place in the tree's own order
};

// Where a ray meets the lanes of one block: `t` per lane, and what decides the entry face.
struct BlockMeet {
    Float4 t;         // 0 for a box that holds the origin, else where the ray enters the box
    Float4 inside;    // below 0 where the box (grown by the skin) holds the origin
    Float4 enter[3];  // where the ray enters each axis' slab (unused for axes it runs along)

    // The axis of the face the ray enters lane `k` through, as the one-box test picks it
    // (latest slab entry, ties to the earlier axis); -1 when the box holds the origin.
    int Axis(int k, int level) const {
        if (inside[k] < 0) return -1;
        int axis = -1;
        float near = -std::numeric_limits<float>::infinity();
        for (int a = 0; a < 3; ++a)
            if (!(level >> a & 1) && enter[a][k] > near) near = enter[a][k], axis = a;
        return axis;
    }
};

// Lane k of `v` in every lane.
template <int k>
inline Float4 Splat4(Float4 v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, k, k, k, k);
#else
    return __builtin_shuffle(v, Int4{k, k, k, k});
#endif
}

// One ray, set up once for many blocks.
struct BlockRay {
    Float4 origin[3], inv[3], grow[3];
    const Vector3 &o, &d, &invD;  // the same ray, one value per axis (the caller's, which outlive it)
    int level = 0;                // bit a: the ray runs parallel to axis a
    bool unit = false;            // the direction is of unit length (distances along it are metres)
    static constexpr float kSkin = 1e-5f;  // a box is met by a ray that passes this close to it

    inline __attribute__((always_inline))
    BlockRay(const Vector3& from, const Vector3& dir, const Vector3& inverse)
        : o(from), d(dir), invD(inverse) {
        const Float4 o4 = {o.x, o.y, o.z, 0}, i4 = {invD.x, invD.y, invD.z, 0}, d4 = {d.x, d.y, d.z, 1};
        origin[0] = Splat4<0>(o4), origin[1] = Splat4<1>(o4), origin[2] = Splat4<2>(o4);
        inv[0] = Splat4<0>(i4), inv[1] = Splat4<1>(i4), inv[2] = Splat4<2>(i4);
        const Float4 g = kSkin * Abs4(i4);
        grow[0] = Splat4<0>(g), grow[1] = Splat4<1>(g), grow[2] = Splat4<2>(g);
        level = Lanes4(Abs4(d4) < 1e-12f) & 7;
        unit = std::abs(d.x * d.x + d.y * d.y + d.z * d.z - 1.0f) < 1e-4f;
    }

    // Lanes the ray meets within `reach` (all bits set), and where (see BlockMeet). The same
    // operations, in the same order, as the wall index's test of one unturned box. `Level`:
    // the ray's `level` bits; `Skin`: boxes are grown by the skin (else the test is the
    // same with a skin of 0, a few operations shorter).
    template <int Level, bool Skin>
    Int4 Meet(const BoxBlock& b, const Float4& reach, BlockMeet& m) const {
        return Cross<Level, Skin>(FromBox<Skin>{b, *this}, reach, m);
    }
    // The same for a block made round this ray's origin.
    template <int Level, bool Skin>
    Int4 Meet(const NearBlock& b, const Float4& reach, BlockMeet& m) const {
        return Cross<Level, Skin>(FromNear{b}, reach, m);
    }

  private:
    // A block's slabs as a ray from `r`'s origin sees them: entries and exits are N0 and N1
    // times the ray's inverse; Along: lanes a ray parallel to the axis passes through.
    template <bool Skin>
    struct FromBox {
        const BoxBlock& b;
        const BlockRay& r;
        Float4 N0(int a) const { return -b.half[a] - (r.origin[a] - b.centre[a]); }
        Float4 N1(int a) const { return b.half[a] - (r.origin[a] - b.centre[a]); }
        Int4 Along(int a) const {
            return Abs4(r.origin[a] - b.centre[a]) <= (Skin ? b.half[a] + kSkin : b.half[a]);
        }
    };
    struct FromNear {
        const NearBlock& b;
        Float4 N0(int a) const { return b.n0[a]; }
        Float4 N1(int a) const { return b.n1[a]; }
        Int4 Along(int a) const { return b.along[a]; }
    };

    template <int Level, bool Skin, typename Source>
    Int4 Cross(const Source& src, const Float4& reach, BlockMeet& m) const {
        constexpr int kFirst = (Level & 1) == 0 ? 0 : (Level & 2) == 0 ? 1 : 2;  // first axis crossed
        constexpr float inf = std::numeric_limits<float>::infinity();
        Float4 tNear = {-inf, -inf, -inf, -inf}, sNear = tNear, sFar = -tNear;
        Int4 ok = {-1, -1, -1, -1};
        Slab<Level & 1, kFirst == 0, Skin>(0, src, ok, tNear, sNear, sFar, m);
        Slab<Level & 2, kFirst == 1, Skin>(1, src, ok, tNear, sNear, sFar, m);
        Slab<Level & 4, kFirst == 2 && (Level & 4) == 0, Skin>(2, src, ok, tNear, sNear, sFar, m);
        const Float4 zero = {0, 0, 0, 0};
        if constexpr (!Skin) sNear = tNear;
        ok &= (sNear <= sFar) & (sFar >= zero);
        m.inside = sNear;
        m.t = reinterpret_cast<Float4>(~(sNear < zero) & reinterpret_cast<Int4>(tNear));
        return ok & (m.t <= reach);
    }

    // One axis of the slab test. `First`: the first axis the ray crosses, where the running
    // values are still unbounded (the max and min with them are the slab's own).
    template <int Along, bool First, bool Skin, typename Source>
    void Slab(int a, const Source& src, Int4& ok, Float4& tNear, Float4& sNear, Float4& sFar,
              BlockMeet& m) const {
        if constexpr (Along != 0) {
            ok &= src.Along(a);
        } else {
            const Float4 t0 = src.N0(a) * inv[a];
            const Float4 t1 = src.N1(a) * inv[a];
            const Float4 tMin = Min4(t0, t1), tMax = Max4(t1, t0);
            m.enter[a] = tMin;
            const Float4 s1 = Skin ? tMax + grow[a] : tMax;
            if constexpr (First) {
                tNear = tMin, sFar = s1;
                if constexpr (Skin) sNear = tMin - grow[a];
            } else {
                tNear = Max4(tMin, tNear);
                if constexpr (Skin) sNear = Max4(tMin - grow[a], sNear);
                sFar = Min4(s1, sFar);
            }
        }
    }
};

// Boxes four to a block, near ones together, under blocks of four of those blocks' bounds: a ray
// looks into a block only when it meets the block's bounds (or, when there are only a few
// blocks, into every block).
class BoxTree {
  public:
    void Clear() {
        view_.state = View::kNone;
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
        view_.state = View::kNone;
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
        // Room for the view now, so that rays never allocate.
        if (entries_.size() <= kViewLimit) {
            view_.order.resize(entries_.size());
            view_.blocks.resize(leaves_.size());
        }
    }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Calls `onMeet(item, rank, m, lane)` for every box the ray meets within `best` (where:
    // m.t[lane]), which returns `best` lowered (or not): later boxes are then met only within
    // the new value. `rank`: the box's place in the tree's own order; the boxes may come in
    // another order, so a caller that keeps the nearest keeps the lowest rank among equals.
    // `Skin`: see BlockRay::Meet.
    //
    // From the second ray in a row from the same origin on, the boxes are tested nearest that
    // origin first, with what does not change from ray to ray worked out once (a vision sweep
    // casts its rays from one eye), and a ray stops looking once the rest lie beyond its hit.
    template <bool Skin, typename F>
    void Meet(const BlockRay& ray, float best, F&& onMeet) const {
        const bool near = UseView<Skin>(ray.o);
        switch (ray.level) {
            case 0:
                return MeetAs<0, Skin>(ray, best, near, onMeet);
            case 1:
                return MeetAs<1, Skin>(ray, best, near, onMeet);
            case 2:
                return MeetAs<2, Skin>(ray, best, near, onMeet);
            case 3:
                return MeetAs<3, Skin>(ray, best, near, onMeet);
            case 4:
                return MeetAs<4, Skin>(ray, best, near, onMeet);
            case 5:
                return MeetAs<5, Skin>(ray, best, near, onMeet);
            case 6:
                return MeetAs<6, Skin>(ray, best, near, onMeet);
            default:
                return MeetAs<7, Skin>(ray, best, near, onMeet);
        }
    }

  private:
    // Up to this many blocks a ray tests them all rather than their bounds first.
    static constexpr std::size_t kFlatLeaves = 4;
    // Up to this many boxes rays from one origin get the view round it.
    static constexpr std::size_t kViewLimit = 256;

    // The blocks made again round one origin, nearest boxes first.
    struct View {
        enum State { kNone, kSeen, kReady };  // no origin yet; one ray from it; blocks made
        State state = kNone;
        bool skin = false;  // the blocks' slabs hold origins within the skin
        Vector3 origin{0};
        std::vector<std::pair<float, std::uint32_t>> order;  // floor-plan distance and rank of each box
        std::vector<NearBlock> blocks;
    };

    // Whether rays from `o` test the view's blocks (made now when `o` is the last ray's origin).
    template <bool Skin>
    bool UseView(const Vector3& o) const {
        if (entries_.size() > kViewLimit) return false;
        const bool same = view_.state != View::kNone && o.x == view_.origin.x && o.y == view_.origin.y &&
                          o.z == view_.origin.z;
        if (same && view_.state == View::kReady && view_.skin == Skin) return true;
        if (!same) {
            view_.origin = o, view_.state = View::kSeen;
            return false;
        }
        MakeView(o, Skin);
        return true;
    }
    void MakeView(const Vector3& o, bool skin) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            const float dx = std::max(std::abs(o.x - e.centre.x) - e.half.x, 0.0f);
            const float dz = std::max(std::abs(o.z - e.centre.z) - e.half.z, 0.0f);
            view_.order[i] = {std::sqrt(dx * dx + dz * dz), static_cast<std::uint32_t>(i)};
        }
        std::sort(view_.order.begin(), view_.order.end());
        const Vector3 emptyCentre{BoxBlock::kEmpty}, emptyHalf{0};
        for (std::size_t k = 0; k < view_.blocks.size(); ++k) {
            NearBlock& b = view_.blocks[k];
            const auto& first = view_.order[k * 4];
            // Below the distance by more than a ray's rounding can take off it.
            b.near = first.first * (1 - 1e-4f) - 1e-3f;
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const std::size_t j = k * 4 + lane;
                const bool live = j < view_.order.size();
                const Entry* e = live ? &entries_[view_.order[j].second] : nullptr;
                const Vector3& c = e ? e->centre : emptyCentre;
                const Vector3& h = e ? e->half : emptyHalf;
                for (int a = 0; a < 3; ++a) {
                    // As BlockRay::Meet works them out from a BoxBlock, to the last bit.
                    const float lo = o[a] - c[a];
                    b.n0[a][lane] = -h[a] - lo;
                    b.n1[a][lane] = h[a] - lo;
                    b.along[a][lane] = std::abs(lo) <= (skin ? h[a] + BlockRay::kSkin : h[a]) ? -1 : 0;
                }
                b.item[lane] = e ? e->item : 0;
                b.rank[lane] = live ? view_.order[j].second : 0;
            }
        }
        view_.skin = skin;
        view_.state = View::kReady;
    }

    template <int Level, bool Skin, typename F>
    void MeetAs(const BlockRay& ray, float best, bool near, F& onMeet) const {
        BlockMeet m;
        if (near) {
            for (const NearBlock& b : view_.blocks) {
                if (ray.unit && b.near > best) return;
                for (int met = Lanes4(ray.Meet<Level, Skin>(b, Float4{best, best, best, best}, m)); met;
                     met &= met - 1) {
                    const int lane = __builtin_ctz(met);
                    if (m.t[lane] <= best) best = onMeet(b.item[lane], b.rank[lane], m, lane);
                }
            }
            return;
        }
        if (leaves_.size() <= kFlatLeaves) {
            for (std::size_t k = 0; k < leaves_.size(); ++k) Leaf<Level, Skin>(ray, k, best, m, onMeet);
            return;
        }
        for (const BoxBlock& parent : parents_) {
            BlockMeet pm;
            int lanes = Lanes4(ray.Meet<Level, Skin>(parent, Float4{best, best, best, best}, pm));
            for (; lanes; lanes &= lanes - 1)
                Leaf<Level, Skin>(ray, parent.item[__builtin_ctz(lanes)], best, m, onMeet);
        }
    }
    template <int Level, bool Skin, typename F>
    inline __attribute__((always_inline)) void Leaf(const BlockRay& ray, std::size_t k, float& best,
                                                    BlockMeet& m, F& onMeet) const {
        const BoxBlock& b = leaves_[k];
        for (int met = Lanes4(ray.Meet<Level, Skin>(b, Float4{best, best, best, best}, m)); met;
             met &= met - 1) {
            const int lane = __builtin_ctz(met);
            if (m.t[lane] <= best)
                best = onMeet(b.item[lane],
                              static_cast<std::uint32_t>(k * 4 + static_cast<std::size_t>(lane)), m, lane);
        }
    }

    struct Entry {
        Vector3 centre, half;
        std::uint32_t item;
    };
    std::vector<Entry> entries_;
    std::vector<BoxBlock> leaves_, parents_;
    mutable View view_;
};

}  // namespace vantora
