#pragma once
// A bonus level's timer: the countdown before play, then the seconds left, and the loss when
// they run out. Part of the level controller, which authors its widgets and starts it with play.
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class CountdownCanvas;
class LevelController;

class BonusTimer {
  public:
    explicit BonusTimer(LevelController& level) : level_(&level) {}
    BonusTimer(const BonusTimer&) = delete;
    BonusTimer& operator=(const BonusTimer&) = delete;

    float levelTime = 30;  // bonus time limit; counts down while the timer runs
    float startCountdownTime = 0;
    Handle<Label> countdownText;  // the bonus timer; its parent is the timer's panel
    Handle<CountdownCanvas> countdownCanvas;

    // The countdown, then the timer; play starts between them unless the level ended first.
    Routine CountDownThenRun();
    // The timer is counting.
    bool Running() const { return countdownRoutine_.IsRunning(); }
    void Stop() { countdownRoutine_.Stop(); }

    // The timer's text for `seconds` ("{0:00.00}": 30.00, 05.25).
    static void FormatLevelTime(float seconds, char (&out)[16]);

  private:
    Routine CountSecondsLeft();

    LevelController* level_;
    RoutineHandle countdownRoutine_;
};

}  // namespace vantora::game
