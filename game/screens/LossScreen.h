#pragma once
// What the screens of a lost level share: a revive (free once per run or with an extra life, else
// through a rewarded offer) and a skip to the next level, each answered once. A free revive or a
// choice that leaves the level closes the screen's choices; a paid revive stays open, so an offer
// closed without paying leaves the choice to the player and a second request replaces the first.
#include "engine/scene/Component.h"
#include "game/core/GameContext.h"
#include "game/persistence/SaveState.h"
#include "game/screens/IResultHost.h"

namespace vantora::game {

class LossScreen : public Component {
  public:
    // The revive costs nothing: the run's free revive is unused or an extra life is held.
    static bool IsReviveFree(const SaveState::State& record);

    void RequestRevive();
    // Leaves for the next level as if this one was passed.
    void RequestSkip();

  protected:
    // Runs `choice` on the level's result host with the button sound, unless a choice that
    // leaves the level was made already; `leaves` marks this one as such.
    template <typename Choice>
    void Choose(bool leaves, Choice choice);

  private:
    bool chosen_ = false;  // a choice that leaves the level has been made
};

template <typename Choice>
void LossScreen::Choose(bool leaves, Choice choice) {
    if (chosen_) return;
    chosen_ = leaves;
    if (IResultHost* host = GameContext::Of(GetWorld()).results) {
        choice(*host);
        host->PlayUIButtonSound();
    }
}

}  // namespace vantora::game
