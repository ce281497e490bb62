/*
 * Publishes this component as levelMenus in its world's GameContext and forwards the two build
 * calls to free functions.
 */
#include "game/menus/LevelMenus.h"

#include "engine/assets/Registry.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/menus/StartMenuBuilder.h"

namespace vantora::game {

VANTORA_COMPONENT_NAMED(LevelMenus, "Menus.LevelMenus") {}

void LevelMenus::Awake() {
    GameContext::Of(GetWorld()).levelMenus = this;
}

void LevelMenus::OnDestroy() {
    // Clears the slot only while it still holds this object, so another instance that has taken it
    // over stays registered.
    if (GameContext& context = GameContext::Of(GetWorld()); context.levelMenus == this)
        context.levelMenus = nullptr;
}

void LevelMenus::BuildStartMenu(World& world, Transform* startScreen, ILevelMenuHost& level) {
    // The namespace is needed: a plain BuildStartMenu would find this method and call itself.
    game::BuildStartMenu(world, startScreen, level);
}

bool LevelMenus::BuildContractCards(World& world, WinScreen& screen, Transform* progressPanel) {
    BuildWinScreenCards(world, screen, progressPanel);
    return true;
}

}  // namespace vantora::game
