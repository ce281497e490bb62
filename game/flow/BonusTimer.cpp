/*
 * Runs a bonus level's clock as two routines. CountDownThenRun prepares the display and waits for
 * the countdown, then starts CountSecondsLeft on the level controller, which lowers levelTime each
 * frame and reports the loss at zero. Both use the controller given at construction, so it must
 * outlive the timer.
 */
#include "game/flow/BonusTimer.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/LevelController.h"

namespace vantora::game {

namespace {

void SetLabelTime(Label* label, float seconds) {
    if (!label) return;
    char text[16];
    BonusTimer::FormatLevelTime(seconds, text);
    label->SetText(text);
}

}  // namespace

void BonusTimer::FormatLevelTime(float seconds, char (&out)[16]) {
    // Written as a negation so that NaN also becomes 0.
    if (!(seconds > 0)) seconds = 0;
    // The cap at 9999 keeps the text to seven characters, "9999.00", well inside the buffer.
    std::snprintf(out, sizeof out, "%05.2f", static_cast<double>(std::min(seconds, 9999.0f)));
}

Routine BonusTimer::CountDownThenRun() {
    LevelController& level = *level_;
    level.hasStartedLevelStartRoutine = true;
    startCountdownTime = levelTime;
    SetLabelTime(countdownText.Get(), levelTime);
    if (GameObject* panel = level.hud.EnemyCounterPanel()) panel->SetActive(false);
    if (GameObject* panel = PanelOf(countdownText.Get())) {
        panel->SetActive(true);
        DoScale(panel->GetTransform(), 1.0f, 0.5f).From(Vector3{3.0f});
    }
    float wait = 3;
    if (CountdownCanvas* canvas = countdownCanvas.Get()) {
        canvas->StartCountdown();
        wait = canvas->CountdownLength();
    }
    co_await Wait::Seconds(wait);
    // The level may have ended during the wait; the timer must not start then.
    if (level.LevelEnded()) co_return;
    countdownRoutine_ = level.StartRoutine(CountSecondsLeft());
    level.levelStarted = true;
}

Routine BonusTimer::CountSecondsLeft() {
    while (true) {
        co_await Wait::EndOfFrame();
        // Tested before the subtraction, so the frame that crosses zero shows 00.00 and the loss
        // follows one frame later.
        if (!(levelTime > 0)) {
            SetLabelTime(countdownText.Get(), 0);
            countdownRoutine_ = RoutineHandle{};  // this routine ends here; nothing must stop it
            level_->LevelLost();
            co_return;
        }
        levelTime -= Time::DeltaTime();
        SetLabelTime(countdownText.Get(), levelTime);
    }
}

}  // namespace vantora::game
