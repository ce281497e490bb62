#pragma once
// The game's start as the executable makes it: the start scene, the version label on the
// loading screen and the developer overlay. The automatic player starts the same game, so a
// run it records replays in a plain start.
#include <string>

namespace vantora {
class World;
}
namespace vantora::game {
class GameManager;
}

namespace vantora::app {

// Builds the start scene in `world`; `level` non-empty starts at that level (`--level`).
game::GameManager& StartGame(World& world, const std::string& level);

}  // namespace vantora::app
