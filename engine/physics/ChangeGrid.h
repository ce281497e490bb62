#pragma once
// Where the colliders of each layer last changed, so that a ray result (a vision sweep) can be
// reused while nothing within its reach changed. Per layer, a hashed grid over the floor plan
// (x, z) holds the serial of the last change that touched each cell. Hash collisions and the
// cells' size can only answer "changed" too often, never too rarely.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

class ChangeGrid {
  public:
    static constexpr float kCell = 2.0f;            // metres
    static constexpr std::uint32_t kCells = 16384;  // per tracked layer, a power of two
    static constexpr int kMaxCellsPerAxis = 24;     // a larger change counts as everywhere

    // Grows with every change recorded.
    std::uint64_t Serial() const { return serial_; }
    // A change of something on `layer` whose floor-plan bounds are [x0, x1] x [z0, z1].
    void Mark(int layer, float x0, float z0, float x1, float z1);
    // A change everywhere on the layers of `mask`.
    void MarkAll(std::uint32_t mask);
    // Whether anything on the layers of `mask` changed within `radius` of `center` after
    // `since` (a Serial() read earlier). A layer asked about for the first time starts being
    // tracked then; before that its changes are unknown, so older serials count as changed.
    bool ChangedSince(std::uint64_t since, const Vector3& center, float radius, std::uint32_t mask) const;

    // Floor-plan bounds of one recorded change.
    struct Bounds {
        float x0, z0, x1, z1;
    };
    // The bounds of every change on the layers of `mask` after `since` that meet the square of
    // `radius` around `center`, appended to `out` after clearing it. False when they are not all
    // known (a change everywhere, a layer not tracked then, or more changes since than are kept):
    // then everything must count as changed. Ask ChangedSince first: it starts the tracking.
    bool ChangesSince(std::uint64_t since, const Vector3& center, float radius, std::uint32_t mask,
                      std::vector<Bounds>& out) const;

  private:
    struct Layer {
        std::vector<std::uint64_t> cells;  // empty while the layer is not tracked
        std::uint64_t trackedFrom = 0;     // serial when tracking began
        std::uint64_t everywhere = 0;      // serial of the last change that covered all
    };
    static std::uint32_t Hash(int ix, int iz) {
        return (static_cast<std::uint32_t>(ix) * 73856093u ^ static_cast<std::uint32_t>(iz) * 19349663u) &
               (kCells - 1);
    }
    mutable std::array<Layer, 32> layers_;
    std::uint64_t serial_ = 1;
    // The latest changes on tracked layers, oldest overwritten first.
    struct Recent {
        std::uint64_t serial;
        std::uint32_t layerBit;
        Bounds bounds;
    };
    static constexpr std::size_t kRecent = 2048;
    std::vector<Recent> recent_;
    std::size_t recentNext_ = 0;
    std::uint64_t recentLost_ = 0;  // serial of the newest change overwritten (0: none yet)
};

}  // namespace vantora
