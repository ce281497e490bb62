#pragma once
// The menus a level adds to the screens it builds in code: the start screen's menu row, settings
// panel and contract panel, and the contract-complete screen's cards and markers. The menus
// (a module above the level's director) implement it with a component on the level controller's
// template that registers itself in its world's GameContext; without one the start screen has
// only its tap prompt and the contract-complete screen its plain labels.
namespace vantora {
class Transform;
class World;
}  // namespace vantora

namespace vantora::game {

class ILevelMenuHost;
class WinScreen;

class ILevelMenus {
  public:
    virtual ~ILevelMenus() = default;
    // Builds the menu row, the settings panel and the contract panel onto `startScreen`.
    virtual void BuildStartMenu(World& world, Transform* startScreen, ILevelMenuHost& level) = 0;
    // Builds the screen's contract cards (and gives it its markers) under `progressPanel`; false
    // leaves the screen its plain labels.
    virtual bool BuildContractCards(World& world, WinScreen& screen, Transform* progressPanel) = 0;
};

}  // namespace vantora::game
