/*
 * Keeps a level's cells in one row-major array, converts between cells and world points, and
 * merges wall cells into boxes. Resize comes first, then the cells are set, then MergeWalls runs,
 * because changing a cell leaves the boxes as they were.
 */
#include "engine/assets/LevelGeometry.h"

#include <cmath>

namespace vantora {

void LevelGeometry::Resize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), CellKind::Empty);
    walls.clear();
}

LevelGeometry::CellKind LevelGeometry::Kind(int col, int row) const {
    // Without this test, column -1 would read the last cell of the row before.
    if (col < 0 || row < 0 || col >= width || row >= height) return CellKind::Empty;
    return cells[static_cast<std::size_t>(row) * width + col];
}

void LevelGeometry::SetKind(int col, int row, CellKind kind) {
    if (col < 0 || row < 0 || col >= width || row >= height) return;
    cells[static_cast<std::size_t>(row) * width + col] = kind;
}

Vector3 LevelGeometry::CellCenter(int col, int row) const {
    // Rows run towards negative z: with 2 m cells, cell (1, 0) has its centre at (3, 0, -1).
    return {(col + 0.5f) * cellSize, 0.0f, -(row + 0.5f) * cellSize};
}

std::optional<std::pair<int, int>> LevelGeometry::CellAt(const Vector3& world) const {
    // A plain cast rounds towards zero and would put x = -0.5 in column 0; floor gives -1, which
    // is rejected below.
    const int col = static_cast<int>(std::floor(world.x / cellSize));
    const int row = static_cast<int>(std::floor(-world.z / cellSize));
    if (col < 0 || row < 0 || col >= width || row >= height) return std::nullopt;
    return std::make_pair(col, row);
}

void LevelGeometry::MergeWalls() {
    walls.clear();
    std::vector<bool> used(cells.size(), false);
    auto isFreeWall = [&](int c, int r) {
        return Kind(c, r) == CellKind::Wall && !used[static_cast<std::size_t>(r) * width + c];
    };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!isFreeWall(c, r)) continue;
            // Kind gives Empty past the right edge, which ends the run there.
            int cols = 1;
            while (isFreeWall(c + cols, r)) ++cols;
            int rows = 1;
            // A row is added only if it is free wall across the whole run. Three wall cells above
            // two become a 3 x 1 box and a 2 x 1 box.
            for (;; ++rows) {
                bool full = r + rows < height;
                for (int k = 0; full && k < cols; ++k) full = isFreeWall(c + k, r + rows);
                if (!full) break;
            }
            for (int rr = r; rr < r + rows; ++rr)
                for (int cc = c; cc < c + cols; ++cc) used[static_cast<std::size_t>(rr) * width + cc] = true;
            WallRect w;
            w.col = c;
            w.row = r;
            w.cols = cols;
            w.rows = rows;
            w.halfExtents = {cols * cellSize * 0.5f, wallHeight * 0.5f, rows * cellSize * 0.5f};
            w.center = {(c + cols * 0.5f) * cellSize, wallHeight * 0.5f, -(r + rows * 0.5f) * cellSize};
            walls.push_back(w);
        }
    }
}

}  // namespace vantora
