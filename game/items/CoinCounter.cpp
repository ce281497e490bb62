/*
 * Shows a running coin sum as one tween sequence: pop in, count, hold, shrink, switch off.
 * AddCoins is the way in. It raises the target, kills the sequence in progress and builds a new
 * one that fits the current state, so pickups close together merge into one number. The sequence's
 * callbacks move the state from counting to shrinking and at last to off, while the count tween
 * changes only currentAmount and LateUpdate writes that number to the label.
 */
#include "game/items/CoinCounter.h"

#include <algorithm>
#include <charconv>

#include "engine/app/App.h"
#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

VANTORA_COMPONENT(CoinCounter) {
    f.Field("text", &CoinCounter::text);
    f.Field("symbol", &CoinCounter::symbol);
    f.Field("fadeInDuration", &CoinCounter::fadeInDuration);
    f.Field("baseCountDuration", &CoinCounter::baseCountDuration);
    f.Field("extraCountDurationPerCoin", &CoinCounter::extraCountDurationPerCoin);
    f.Field("maxCountDuration", &CoinCounter::maxCountDuration);
    f.Field("numberStandsDuration", &CoinCounter::numberStandsDuration);
    f.Field("fadeOutDuration", &CoinCounter::fadeOutDuration);
}

void CoinCounter::Awake() {
    if (!text) text.Reset(GetComponentInChildren<Label>(true));
}

void CoinCounter::OnDestroy() {
    if (sequence.IsActive()) sequence.Kill();
}

// With the defaults, 10 new coins take 0.5 + 0.05 * 10 = 1 second, and from 30 coins on the 2
// second cap holds.
float CoinCounter::CountingTime(int start, int target) const {
    return std::min(baseCountDuration + extraCountDurationPerCoin * static_cast<float>(target - start),
                    maxCountDuration);
}

void CoinCounter::AddCoins(int amount) {
    if (Transform* parent = GetTransform().Parent(); parent && !parent->GetGameObject().ActiveInHierarchy())
        return;
    GetGameObject().SetActive(true);
    // The old sequence ends in TurnOff, which would hide the counter and zero the target in the
    // middle of the new count.
    if (sequence.IsActive()) sequence.Kill();

    // The target keeps growing until TurnOff clears it: 5 coins and then 3 during the count give a
    // target of 8, counted on from the number already reached.
    targetAmount += amount;
    const State was = currentState;
    // TurnOff leaves the last number in currentAmount, so a fresh run has to start from zero here.
    if (was == State::off) currentAmount = 0;
    const float countTime = CountingTime(was == State::off ? 0 : currentAmount, targetAmount);
    // The state stays off until the pop-in has finished, so a pickup during the pop-in, like one
    // during the shrinking, plays it again.
    const bool popIn = was != State::counting;

    Transform* textTransform = text ? &text->GetTransform() : nullptr;
    Transform* symbolTransform = symbol ? &symbol->GetTransform() : nullptr;
    Handle<CoinCounter> self(this);

    Sequence s = Tweens::NewSequence();
    float start = 0;  // where the counting part begins
    if (popIn) {
        if (symbolTransform)
            s.Append(DoScale(*symbolTransform, 1.0f, fadeInDuration).SetEase(Ease::InCirc));
        else
            s.AppendInterval(fadeInDuration);
        if (textTransform)
            s.Append(DoScale(*textTransform, 1.0f, fadeInDuration).SetEase(Ease::InCirc));
        else
            s.AppendInterval(fadeInDuration);
        s.AppendCallback([self] {
            if (auto* c = self.Get()) c->currentState = State::counting;
        });
        // The symbol and the number pop in one after the other, so counting begins after two fades
        // (0.2 seconds by default); the shake below is placed from this time.
        start = 2 * fadeInDuration;
    }
    // a. Full size at once.
    if (textTransform) s.Append(DoScale(*textTransform, 1.0f, 0.001f));
    if (symbolTransform) {
        if (textTransform)
            s.Join(DoScale(*symbolTransform, 1.0f, 0.001f));
        else
            s.Append(DoScale(*symbolTransform, 1.0f, 0.001f));
    }
    // b. Count to the target.
    s.Append(Tweens::To<int>([self] { return self ? self->currentAmount : 0; },
                             [self](int v) {
                                 if (auto* c = self.Get()) c->currentAmount = v;
                             },
                             targetAmount, countTime)
                 .SetEase(Ease::Linear));
    // d. Hold, e. shrinking, f. shrink away, g. off.
    s.AppendInterval(numberStandsDuration);
    s.AppendCallback([self] {
        if (auto* c = self.Get()) c->SetShrinking();
    });
    if (textTransform) s.Append(DoScale(*textTransform, 0.0f, fadeOutDuration).SetEase(Ease::OutCirc));
    if (symbolTransform) {
        if (textTransform)
            s.Join(DoScale(*symbolTransform, 0.0f, fadeOutDuration).SetEase(Ease::OutCirc));
        else
            s.Append(DoScale(*symbolTransform, 0.0f, fadeOutDuration).SetEase(Ease::OutCirc));
    }
    // With neither part to shrink, an empty interval keeps the fade-out time before the counter
    // goes off.
    if (!textTransform && !symbolTransform) s.AppendInterval(fadeOutDuration);
    s.AppendCallback([self] {
        if (auto* c = self.Get()) c->TurnOff();
    });
    // c. The number shakes while it counts.
    if (textTransform)
        s.Insert(start + 0.01f, DoShakeScale(*textTransform, 0.9f * countTime, 0.5f, 5, 45, true));
    if (PlayerPreferences::vibrate) s.PrependCallback([] { App::Vibrate(50, 64); });
    sequence = s;
}

void CoinCounter::RefreshText() {
    Label* label = text.Get();
    if (!label) return;
    // Two characters of prefix plus at most 11 for a 32-bit int fit easily, so the conversion
    // cannot run out of room and its error code is dropped.
    char buffer[24] = {'+', ' '};
    auto [end, ec] = std::to_chars(buffer + 2, buffer + sizeof buffer, currentAmount);
    (void)ec;
    label->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void CoinCounter::LateUpdate() {
    RefreshText();
}

void CoinCounter::TurnOff() {
    GetGameObject().SetActive(false);
    currentState = State::off;
    targetAmount = 0;
}

}  // namespace vantora::game
