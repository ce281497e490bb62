#pragma once
// The level's screens built in code: the HUD, the start screen, the control hint, the bonus
// countdown, the thumb pad's canvas, the tutorial-complete screen and the result screens.
namespace vantora {
class World;
class GameObject;
}  // namespace vantora

namespace vantora::game {

class LevelController;

// Builds every screen, sound source and HUD part `level` has no authored one for, with the menus
// of the world's GameContext (ILevelMenus) on the start and contract-complete screens.
void BuildLevelScreens(World& world, LevelController& level);
// The tutorial world's closing screen with its reward and Continue button (hidden by the caller).
GameObject& BuildTutorialCompleteScreen(World& world, LevelController& level);

}  // namespace vantora::game
