/*
 * Fills the screen for a lost bonus level each time it is enabled, from the result host's starting
 * time and ninja health; with no host it shows a zero start and treats the loss as time running
 * out.
 */
#include "game/screens/BonusFailScreen.h"

#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/ui/NumberFormat.h"
#include "game/core/GameContext.h"
#include "game/screens/IResultHost.h"

namespace vantora::game {

VANTORA_COMPONENT(BonusFailScreen) {
    f.Field("timeText", &BonusFailScreen::timeText);
    f.Field("timeObject", &BonusFailScreen::timeObject);
    f.Field("deathString", &BonusFailScreen::deathString);
    f.Field("deathStringEvent", &BonusFailScreen::deathStringEvent);
}

std::string BonusFailScreen::TimeLine(float startSeconds) {
    const double s = static_cast<double>(startSeconds);
    // Whole seconds read as a whole number; anything else keeps two decimals.
    const bool whole = std::abs(s - std::round(s)) < 1e-4;
    // 30 gives 00/30 and 12.5 gives 00/12.50; the tolerance lets a float just off a whole number
    // still read as whole.
    return "00/" + (whole ? NumberFormat::Thousands(static_cast<long long>(std::llround(s)))
                          : NumberFormat::Fixed(s, 2));
}

void BonusFailScreen::OnEnable() {
    IResultHost* host = GameContext::Of(GetWorld()).results;
    if (Label* t = timeText.Get()) t->SetText(TimeLine(host ? host->StartCountdownTime() : 0.0f));
    const bool died = host && host->PlayerHealth() <= 0;
    if (GameObject* g = timeObject.Get()) g->SetActive(!died);
    // The title is written only on a death, so after a timeout it keeps the text it already had.
    if (died)
        if (Label* title = deathStringEvent.Get()) title->SetText(deathString.Resolve());
}

}  // namespace vantora::game
