#pragma once
// What guards, coins and props tell the level's head-up display: opponents to count, kills,
// coins picked up, a screen flash, a flying text. The level controller's display implements it
// and stands in the game context (GameContext::hud) while it lives; without one (a level opened
// on its own) nothing is shown.
#include <string>

namespace vantora::game {

class ILevelHud {
  public:
    virtual ~ILevelHud() = default;
    // One more opponent to count (a guard that came alive).
    virtual void AddEnemyCounter() = 0;
    // An opponent was killed: the counter and the kill streak.
    virtual void AddEnemyKill() = 0;
    // Coins picked up this level (pending until the level confirms them).
    virtual void AddCurrency(int amount) = 0;
    virtual void FlashScreen(float time, float startAlpha) = 0;
    virtual void ShowFlyingText(const std::string& text, float time) = 0;
    // Takes a flying text down before its time (a boss's intro ends).
    virtual void HideFlyingText() {}
};

}  // namespace vantora::game
