#pragma once
// The walk through worlds, contracts and sub-levels, apart from loading, so it can be
// checked on its own. The game manager applies it to the save record.
namespace vantora::game {

struct LevelPosition {
    int world = 0;
    int contract = 0;
    int subLevel = 0;
    bool operator==(const LevelPosition&) const = default;
};

struct AdvanceResult {
    LevelPosition position;
    bool wrappedToFirstWorld = false;  // the last world ended: play goes on at world 1
};

// One sub-level further, carrying into the next contract and world. The counts are those of
// the contract and world loaded now (the position before the step).
AdvanceResult AdvancePosition(LevelPosition p, int subLevelCount, int contractCount, int worldCount);

// Corrects an index that lies outside a list of `count` entries: beyond the end becomes the
// last entry, below zero becomes 0. Returns whether it changed.
bool ClampIndex(int& index, int count);

}  // namespace vantora::game
