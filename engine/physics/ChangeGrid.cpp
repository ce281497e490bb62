#include "engine/physics/ChangeGrid.h"

#include <cmath>

namespace vantora {

namespace {
int CellOf(float v) {
    return static_cast<int>(std::floor(v / ChangeGrid::kCell));
}
}  // namespace

void ChangeGrid::Mark(int layer, float x0, float z0, float x1, float z1) {
    ++serial_;
    Layer& l = layers_[static_cast<std::size_t>(layer & 31)];
    if (l.cells.empty()) return;    // not tracked: only the serial tells
    if (!(x0 <= x1 && z0 <= z1)) {  // no usable bounds (NaN): assume the worst
        l.everywhere = serial_;
        return;
    }
    const int ix0 = CellOf(x0), ix1 = CellOf(x1), iz0 = CellOf(z0), iz1 = CellOf(z1);
    if (ix1 - ix0 >= kMaxCellsPerAxis || iz1 - iz0 >= kMaxCellsPerAxis) {
        l.everywhere = serial_;
        return;
    }
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) l.cells[Hash(ix, iz)] = serial_;
}

void ChangeGrid::MarkAll(std::uint32_t mask) {
    ++serial_;
    for (std::uint32_t m = mask; m; m &= m - 1)
        layers_[static_cast<std::size_t>(__builtin_ctz(m))].everywhere = serial_;
}

bool ChangeGrid::ChangedSince(std::uint64_t since, const Vector3& center, float radius,
                              std::uint32_t mask) const {
    if (since >= serial_) return false;  // nothing at all since
    const int ix0 = CellOf(center.x - radius), ix1 = CellOf(center.x + radius);
    const int iz0 = CellOf(center.z - radius), iz1 = CellOf(center.z + radius);
    const bool wide = ix1 - ix0 >= kMaxCellsPerAxis || iz1 - iz0 >= kMaxCellsPerAxis;
    bool changed = false;
    for (std::uint32_t m = mask; m; m &= m - 1) {
        Layer& l = layers_[static_cast<std::size_t>(__builtin_ctz(m))];
        if (l.cells.empty()) {
            l.cells.assign(kCells, 0);
            l.trackedFrom = serial_;
        }
        if (since < l.trackedFrom || l.everywhere > since) {
            changed = true;
            continue;  // keep starting the other layers' tracking
        }
        if (changed) continue;
        if (wide) {
            for (const std::uint64_t s : l.cells) changed = changed || s > since;
            continue;
        }
        for (int iz = iz0; iz <= iz1 && !changed; ++iz)
            for (int ix = ix0; ix <= ix1 && !changed; ++ix) changed = l.cells[Hash(ix, iz)] > since;
    }
    return changed;
}

}  // namespace vantora
