#include "apps/vantora/GameStart.h"

#include "engine/scene/World.h"
#include "game/devtools/DevOverlay.h"
#include "game/devtools/VersionFetcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/StartScene.h"

namespace vantora::app {

game::GameManager& StartGame(World& world, const std::string& level) {
    game::StartSceneSettings start;
    start.levelOverride = level;
    game::GameManager& gm = game::BuildStartScene(world, start);
    if (GameObject* words = gm.loadingText.Get()) game::VersionFetcher::AddLabel(world, *words);
    game::DevOverlay::Create(world);  // backquote shows the console, the frame rate and the guide lines
    return gm;
}

}  // namespace vantora::app
