#pragma once
// What every loaded level gets from its walls and floor: the drawn floor and walls, the
// static walls that bodies and sight rays meet, the navigation mesh, and a camera when the
// level brings none.
namespace vantora {
class LevelData;
}

namespace vantora::game {

class LevelBuilder {
public:
    // Builds under the level's own object, so it all goes with the level.
    static void Build(LevelData& level);
    // Builds every level as it loads, from now on (idempotent).
    static void BuildEveryLoadedLevel();
};

}  // namespace vantora::game
