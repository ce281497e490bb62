/*
 * Sends revive and skip presses to the result host; only a paid revive passes false to Choose and
 * so can be pressed again.
 */
#include "game/screens/LossScreen.h"

namespace vantora::game {

bool LossScreen::IsReviveFree(const SaveState::State& record) {
    return !record.usedFreeRevive || record.ownsReviveBooster;
}

void LossScreen::RequestRevive() {
    Choose(IsReviveFree(SaveState::Of(GetWorld()).Current()),
           [](IResultHost& host) { host.RequestRevive(); });
}

void LossScreen::RequestSkip() {
    Choose(true, [](IResultHost& host) { host.SkipLevel(); });
}

}  // namespace vantora::game
