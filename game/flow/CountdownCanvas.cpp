/*
 * Counts down on a label and then hides its own object. StartCountdown shows the object and starts
 * Count, which waits between the numbers.
 */
#include "game/flow/CountdownCanvas.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"

namespace vantora::game {

VANTORA_COMPONENT(CountdownCanvas) {
    f.Field("numberDisplay", &CountdownCanvas::numberDisplay);
    f.Field("startNumber", &CountdownCanvas::startNumber);
    f.Field("secondsBetweenNumbers", &CountdownCanvas::secondsBetweenNumbers);
    f.Field("goTime", &CountdownCanvas::goTime);
}

void CountdownCanvas::StartCountdown() {
    GetGameObject().SetActive(true);
    StartRoutine(Count());
}

Routine CountdownCanvas::Count() {
    // With 3 and 1 second, the numbers appear at 0, 1 and 2 seconds and "GO!" at 3, which is what
    // CountdownLength returns.
    for (int n = startNumber; n >= 1; --n) {
        if (Label* l = numberDisplay.Get()) l->SetNumber(n);
        co_await Wait::Seconds(secondsBetweenNumbers);
    }
    if (Label* l = numberDisplay.Get()) l->SetText("GO!");
    co_await Wait::Seconds(goTime);
    GetGameObject().SetActive(false);
}

}  // namespace vantora::game
