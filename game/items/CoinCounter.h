#pragma once
// The ninja's floating "+ N" counter: pops in on a pickup, counts up to the sum of the coins
// picked up in quick succession, holds, and shrinks away.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class CoinCounter : public Component {
  public:
    enum class State : std::int32_t { off = 0, counting = 1, shrinking = 2 };

    std::string TypeName() const override { return "CoinCounter"; }
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // One pickup of `amount` coins (already doubled by the level); ignored while the counter's
    // parent object is switched off.
    void AddCoins(int amount);
    // "+ " and the number shown.
    void RefreshText();
    void SetShrinking() { currentState = State::shrinking; }
    // Hides the counter and forgets the target.
    void TurnOff();

    // Seconds the count from `start` to `target` takes (capped at `maxCountDuration`).
    float CountingTime(int start, int target) const;

    // Authored.
    Handle<Label> text;
    Handle<GameObject> symbol;  // the coin symbol beside the number
    float fadeInDuration = 0.1f;
    float baseCountDuration = 0.5f;
    float extraCountDurationPerCoin = 0.05f;
    float maxCountDuration = 2;
    float numberStandsDuration = 0.3f;
    float fadeOutDuration = 0.1f;

    // Run-time state.
    int currentAmount = 0;
    State currentState = State::off;
    int targetAmount = 0;
    Sequence sequence;
};

}  // namespace vantora::game
