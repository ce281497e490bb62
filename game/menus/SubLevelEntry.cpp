/*
 * Colours a marker by comparing its sibling index with a highlighted number, either once or
 * through a routine that repaints it each frame.
 */
#include "game/menus/SubLevelEntry.h"

#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/menus/MenuTemplates.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void SubLevelEntry::Set(bool showOnlyFirst, bool showNextLevel) {
    const int current = SaveState::Of(GetWorld()).Current().currentSubLevel;
    // showOnlyFirst wins over showNextLevel. With currentSubLevel 2 and showNextLevel alone the
    // result is 3: markers 0 to 2 are unlocked and 3 pulses.
    const int highlighted = showNextLevel && !showOnlyFirst ? current + 1 : (showOnlyFirst ? 0 : current);
    const int number = GetTransform().SiblingIndex();
    // A wave left running would paint over the fixed colour on a later frame.
    StopRoutine(wave_);
    if (number < highlighted)
        SetImageColor(unlockedColor);
    else if (number > highlighted)
        SetImageColor(lockedColor);
    else
        wave_ = StartRoutine(ColorWave());
}

Routine SubLevelEntry::ColorWave() {
    for (;;) {
        // Ping-pong of the running time between 0 and 1.
        const float t = std::fmod(Time::GameTime(), 2.0f);
        // A t of 1.5 gives 0.5, halfway back to the locked colour.
        SetImageColor(menus::LerpColor(lockedColor, unlockedColor, t <= 1 ? t : 2 - t));
        co_await Wait::NextFrame();
    }
}

void SubLevelEntry::SetImageColor(const Color& color) {
    for (const auto& h : images)
        if (Image* i = h.Get()) i->color = color;
}

VANTORA_COMPONENT(SubLevelEntry) {
    f.Field("images", &SubLevelEntry::images);
    f.Field("lockedColor", &SubLevelEntry::lockedColor);
    f.Field("unlockedColor", &SubLevelEntry::unlockedColor);
}

}  // namespace vantora::game
