#pragma once
// What every loaded level gets: the drawn floor and walls, the static walls that bodies and
// sight rays meet, the navigation mesh, the exit, the level controller and the ninja.
namespace vantora {
class LevelData;
}

namespace vantora::game {

class LevelBuilder {
  public:
    // Builds the level's floor, walls, static solids and navigation mesh (and a camera when
    // there is none) under the level's own object, so it all goes with the level.
    static void Build(LevelData& level);
    // Makes the exit a trigger, and adds the level's controller and, at "PlayerStart", the
    // ninja with its camera rig and pools, unless the level places them itself.
    static void Populate(LevelData& level);
    // Builds every level as it loads, from now on (idempotent).
    static void BuildEveryLoadedLevel();
};

}  // namespace vantora::game
