#pragma once
// The menus on the screens a level builds in code (the start menu, the contract-complete cards).
// It sits on the level controller's template before the controller, so it is in its world's
// GameContext when the controller builds its screens.
#include "engine/scene/Component.h"
#include "game/core/ILevelMenus.h"

namespace vantora::game {

class LevelMenus : public Component, public ILevelMenus {
  public:
    std::string TypeName() const override { return "Menus.LevelMenus"; }
    void Awake() override;
    void OnDestroy() override;

    void BuildStartMenu(World& world, Transform* startScreen, ILevelMenuHost& level) override;
    bool BuildContractCards(World& world, WinScreen& screen, Transform* progressPanel) override;
};

}  // namespace vantora::game
