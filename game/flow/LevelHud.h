#pragma once
// The level's head-up display: the opponent counter, the kill-streak banner, the flying text,
// the screen flash and the coins picked up. Part of the level controller, which authors its
// widgets and registers it as the level's ILevelHud while it lives.
#include <string>
#include <vector>

#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/core/ILevelHud.h"

namespace vantora::game {

class CoinCounter;
class CurrencyDisplay;

class LevelHud : public ILevelHud {
  public:
    // `owner` runs the display's routines (the level controller).
    explicit LevelHud(Component& owner) : owner_(&owner) {}
    LevelHud(const LevelHud&) = delete;
    LevelHud& operator=(const LevelHud&) = delete;

    Handle<Label> enemyCounter;  // "killed/total"; its parent is the counter's panel
    int totalAmountOfEnemies = 0;
    int amountOfKilledEnemies = 0;
    Handle<Label> killstreakText;
    std::vector<LocalisedText> killstreakStrings;  // entry 0 for 2 kills, the last for all longer
    float showKillStreakText = 1;                  // seconds the banner stays at full size
    float killStreakInterval = 0.5f;               // a kill within this continues the streak
    int killedEnemyStreak = 0;
    Sequence killStreakSequence;
    Handle<Label> flyingText;
    Handle<Image> flashImage;
    Handle<CurrencyDisplay> currencyDisplay;
    // The "+ N" counter that floats over the ninja; hung on the ninja at its first pickup when
    // the ninja brings none of its own.
    Handle<CoinCounter> coinCounter;

    void AddEnemyCounter() override;
    void AddEnemyKill() override;
    void RefreshEnemyCounter();
    bool IsLastEnemy() const { return totalAmountOfEnemies == amountOfKilledEnemies + 1; }
    bool KilledAllEnemies() const { return amountOfKilledEnemies == totalAmountOfEnemies; }
    // `time` <= 0 leaves the text up until HideFlyingText.
    void ShowFlyingText(const std::string& text, float time) override;
    void HideFlyingText() override;
    void FlashScreen(float time, float startAlpha) override;
    // Twice `amount` joins the pending coins and the ninja's coin counter.
    void AddCurrency(int amount) override;
    void RemoveCurrency(int amount);
    void RefreshCurrencyDisplay();
    void IndicateLackOfCurrency();
    // The panel that holds the opponent counter, or null.
    GameObject* EnemyCounterPanel() const;
    // Ends the display's tweens (the level is going away).
    void KillTweens();

  private:
    Routine KillStreakReset();
    Routine HideFlyingTextLater(float time);

    Component* owner_;
    RoutineHandle killStreakRoutine_;
    RoutineHandle flyingTextRoutine_;
    Tween counterShake_;
    Tween flashTween_;
};

// The object that holds a widget, one level up (a counter's panel).
GameObject* PanelOf(const Label* label);

}  // namespace vantora::game
