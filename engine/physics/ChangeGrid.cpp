/*
 * Stamps floor cells, per layer, with the serial of the change that touched them, and tells
 * callers whether or where something changed after a serial they read earlier. Mark and MarkAll
 * advance the shared serial and write the stamps; ChangedSince compares stamps, while ChangesSince
 * reads a ring of recent bounds. A layer gets its cells only once ChangedSince has asked about it,
 * so that call has to come before ChangesSince can succeed.
 */
#include "engine/physics/ChangeGrid.h"

#include <cmath>

namespace vantora {

namespace {
// floor keeps cells equally wide across zero: -0.5 falls in cell -1, where a plain cast would put
// it in cell 0 beside 0.5.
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
    // Bounds the stamping loop below. A change from x = 0 to 48 spans cells 0 to 24, a difference
    // of 24, and so counts as everywhere.
    if (ix1 - ix0 >= kMaxCellsPerAxis || iz1 - iz0 >= kMaxCellsPerAxis) {
        l.everywhere = serial_;
        return;
    }
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) l.cells[Hash(ix, iz)] = serial_;
    if (recent_.empty()) recent_.resize(kRecent);
    Recent& r = recent_[recentNext_];
    // A slot with serial 0 was never used. Otherwise its change is about to vanish, and
    // recentLost_ lets ChangesSince refuse serials older than it.
    if (r.serial != 0) recentLost_ = r.serial;
    r = Recent{serial_, 1u << (layer & 31), Bounds{x0, z0, x1, z1}};
    recentNext_ = (recentNext_ + 1) % kRecent;
}

void ChangeGrid::MarkAll(std::uint32_t mask) {
    ++serial_;
    // m &= m - 1 clears the lowest set bit, so mask 0b1010 visits layer 1, then layer 3.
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
        // since is below serial_ here, so a layer that starts tracking now reports changed in this
        // same call.
        if (l.cells.empty()) {
            l.cells.assign(kCells, 0);
            l.trackedFrom = serial_;
        }
        if (since < l.trackedFrom || l.everywhere > since) {
            changed = true;
            continue;  // keep starting the other layers' tracking
        }
        if (changed) continue;
        // Too many cells to walk, so any newer stamp on the layer counts, even one out of reach.
        if (wide) {
            for (const std::uint64_t s : l.cells) changed = changed || s > since;
            continue;
        }
        for (int iz = iz0; iz <= iz1 && !changed; ++iz)
            for (int ix = ix0; ix <= ix1 && !changed; ++ix) changed = l.cells[Hash(ix, iz)] > since;
    }
    return changed;
}

bool ChangeGrid::ChangesSince(std::uint64_t since, const Vector3& center, float radius, std::uint32_t mask,
                              std::vector<Bounds>& out) const {
    out.clear();
    if (since >= serial_) return true;  // nothing at all since
    for (std::uint32_t m = mask; m; m &= m - 1) {
        const Layer& l = layers_[static_cast<std::size_t>(__builtin_ctz(m))];
        if (l.cells.empty() || since < l.trackedFrom || l.everywhere > since) return false;
    }
    if (since < recentLost_) return false;  // some of the changes since are no longer kept
    const float x0 = center.x - radius, x1 = center.x + radius, z0 = center.z - radius,
                z1 = center.z + radius;
    for (std::size_t k = 0; k < recent_.size(); ++k) {  // newest first, back to `since`
        // Adding the size before subtracting keeps the unsigned index from wrapping: with
        // recentNext_ 0 and k 0 it gives the last slot. Unused slots hold serial 0 and end the
        // loop.
        const Recent& r = recent_[(recentNext_ + recent_.size() - 1 - k) % recent_.size()];
        if (r.serial <= since) break;
        if ((r.layerBit & mask) && r.bounds.x0 <= x1 && r.bounds.x1 >= x0 && r.bounds.z0 <= z1 &&
            r.bounds.z1 >= z0)
            out.push_back(r.bounds);
    }
    return true;
}

}  // namespace vantora
