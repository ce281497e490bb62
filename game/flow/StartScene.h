#pragma once
// The start scene: the game manager with its audio sources, loading screen, consent screen
// and update prompt. It survives every level change.
#include <string>

namespace vantora {
class World;
}

namespace vantora::game {

class GameManager;

struct StartSceneSettings {
    std::string worldListAddress = "content/world-list";
    std::string levelOverride;  // start at this level instead of the saved position
    // The override plays outside its contract (no contract screens, the saved position stays),
    // for scenario tests of a level's own content.
    bool levelOnItsOwn = false;
    float timeoutTime = 5;
};

GameManager& BuildStartScene(World& world, const StartSceneSettings& settings = {});

}  // namespace vantora::game
