#pragma once
// The level's screens built in code: the HUD, the start screen, the control hint, the bonus
// countdown, the thumb pad's canvas, the tutorial-complete screen and the result screens.
#include <functional>

namespace vantora {
class World;
class GameObject;
class Transform;
}  // namespace vantora

namespace vantora::game {

class LevelController;
class WinScreen;

// Builds every screen, sound source and HUD part `level` has no authored one for.
void BuildLevelScreens(World& world, LevelController& level);
// The tutorial world's closing screen with its reward and Continue button (hidden by the caller).
GameObject& BuildTutorialCompleteScreen(World& world, LevelController& level);

// Builds the menu row, the settings panel and the contract panel onto a start screen built in
// code. The menus (a module above this one) install it at start-up; without one the start
// screen has only its tap prompt.
using StartMenuBuilder = std::function<void(World&, Transform* startScreen, LevelController&)>;
StartMenuBuilder& StartMenuBuilderSlot();

// Builds the contract-complete screen's contract cards (and gives it its markers) under the
// screen's progress panel; false leaves the screen its plain labels. Installed by the menus too.
using ContractCardsBuilder = std::function<bool(World&, WinScreen&, Transform* progressPanel)>;
ContractCardsBuilder& ContractCardsBuilderSlot();

}  // namespace vantora::game
