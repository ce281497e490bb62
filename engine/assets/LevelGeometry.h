#pragma once
// Walls and floor of a level as data, for physics and navigation. Cells are square, one per
// Tiled tile; cell (col, row) covers world x in [col, col+1] * cellSize and z in
// [-(row+1), -row] * cellSize (row 0 is the map's top row, the far end up the screen).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

struct LevelGeometry {
    enum class CellKind : std::uint8_t { Empty = 0, Floor = 1, Wall = 2 };

    // A run of wall cells merged into one box: cols x rows cells from (col, row).
    struct WallRect {
        int col = 0, row = 0, cols = 0, rows = 0;
        Vector3 center{0};       // world centre of the box (y is half the wall height)
        Vector3 halfExtents{0};  // world half sizes
    };

    float cellSize = 1.0f;        // metres per cell
    float wallHeight = 2.0f;      // metres; the map property "wallHeight" sets it
    int width = 0;                // cells along x
    int height = 0;               // cells along -z
    std::vector<CellKind> cells;  // row-major, width * height
    std::vector<WallRect> walls;  // merged, covering every wall cell exactly once

    void Resize(int w, int h);
    CellKind Kind(int col, int row) const;  // Empty outside the grid
    void SetKind(int col, int row, CellKind kind);
    bool IsWalkable(int col, int row) const { return Kind(col, row) == CellKind::Floor; }
    Vector3 CellCenter(int col, int row) const;
    // The cell that holds a world point, or nullopt outside the grid.
    std::optional<std::pair<int, int>> CellAt(const Vector3& world) const;
    // Rebuilds `walls` from `cells`: greedy rectangles, widest run first, then grown downwards.
    void MergeWalls();
};

}  // namespace vantora
