/*
 * Turns game events into short-lived display effects: counter updates, a streak banner, timed
 * text, a fading flash and coin totals. A kill raises the counts, redraws the counter and restarts
 * the streak's timer; a pickup goes into the pending coins of the save cache first and then to the
 * widgets that show it. Routines run on the owner component. A new shake, banner, timed text or
 * flash first ends the one before it, so two do not pull at one widget. A missing widget is
 * skipped while the counts still move.
 */
#include "game/flow/LevelHud.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"
#include "game/items/CoinCounter.h"
#include "game/items/CurrencyDisplay.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

GameObject* PanelOf(const Label* label) {
    if (!label) return nullptr;
    Transform* parent = label->GetTransform().Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

GameObject* LevelHud::EnemyCounterPanel() const {
    return PanelOf(enemyCounter.Get());
}

void LevelHud::KillTweens() {
    if (killStreakSequence.IsActive()) killStreakSequence.Kill();
    for (Tween* t : {&counterShake_, &flashTween_})
        if (t->IsActive()) t->Kill();
}

void LevelHud::AddEnemyCounter() {
    ++totalAmountOfEnemies;
    RefreshEnemyCounter();
}

void LevelHud::RefreshEnemyCounter() {
    Label* label = enemyCounter.Get();
    if (!label) return;
    // An int takes at most 11 characters, so the worst case is 11 + 1 + 11 = 23 of the 32. No
    // terminator is needed, because the view below carries its length.
    char text[32];
    char* p = std::to_chars(text, text + 14, amountOfKilledEnemies).ptr;
    *p++ = '/';
    p = std::to_chars(p, text + sizeof text, totalAmountOfEnemies).ptr;
    label->SetText(std::string_view(text, static_cast<std::size_t>(p - text)));
    if (GameObject* panel = PanelOf(label)) {
        // Rewinding puts the panel back to the scale it had before the shake; killing the tween
        // halfway would leave a distorted scale as the rest size of the next one.
        if (counterShake_.IsActive()) {
            counterShake_.Rewind();
            counterShake_.Kill();
        }
        counterShake_ = DoShakeScale(panel->GetTransform(), 0.25f, 0.5f, 10, 90, true);
    }
}

void LevelHud::AddEnemyKill() {
    ++amountOfKilledEnemies;
    RefreshEnemyCounter();
    ++killedEnemyStreak;
    // Replaces the pending reset, so the streak ends killStreakInterval after the latest kill, not
    // after the first.
    killStreakRoutine_.Stop();
    killStreakRoutine_ = owner_->StartRoutine(KillStreakReset());
    if (killedEnemyStreak == 1) return;
    // A leftover sequence would shrink and hide the new banner partway through.
    if (killStreakSequence.IsActive()) killStreakSequence.Kill();
    Label* banner = killstreakText.Get();
    const int entries = static_cast<int>(killstreakStrings.size());
    if (!banner || entries == 0) return;
    // Two kills give index 0. With four texts, 5 and 9 kills both give index 3, and the size runs
    // 1, 1.33, 1.67, 2 along the indexes.
    const int index = std::clamp(killedEnemyStreak - 2, 0, entries - 1);
    const float size =
        entries > 1 ? 1.0f + static_cast<float>(index) / static_cast<float>(entries - 1) : 1.0f;
    banner->SetText(killstreakStrings[static_cast<std::size_t>(index)].Resolve());
    GameObject& g = banner->GetGameObject();
    g.SetActive(true);
    Transform& t = g.GetTransform();
    t.SetLocalScale(Vector3{size});
    Sequence s = Tweens::NewSequence();
    s.Append(DoPunchScale(t, Vector3{size}, 0.2f, 3, 1));
    s.AppendInterval(showKillStreakText);
    s.Append(DoScale(t, 0.0f, 0.2f));
    Handle<GameObject> h(g);
    s.AppendCallback([h] {
        if (auto* b = h.Get()) b->SetActive(false);
    });
    killStreakSequence = s;
}

Routine LevelHud::KillStreakReset() {
    co_await Wait::Seconds(killStreakInterval);
    killedEnemyStreak = 0;
}

void LevelHud::ShowFlyingText(const std::string& text, float time) {
    Label* label = flyingText.Get();
    if (!label) return;
    // Stops the earlier text's hide timer, which would otherwise take this text down too early.
    flyingTextRoutine_.Stop();
    label->SetText(text);
    label->GetGameObject().SetActive(true);
    if (time > 0) flyingTextRoutine_ = owner_->StartRoutine(HideFlyingTextLater(time));
}

Routine LevelHud::HideFlyingTextLater(float time) {
    co_await Wait::Seconds(time);
    HideFlyingText();
}

void LevelHud::HideFlyingText() {
    if (Label* label = flyingText.Get()) label->GetGameObject().SetActive(false);
}

void LevelHud::FlashScreen(float time, float startAlpha) {
    Image* image = flashImage.Get();
    if (!image) return;
    if (flashTween_.IsActive()) flashTween_.Kill();
    image->GetGameObject().SetActive(true);
    // The negated test also catches NaN.
    if (!(time > 0)) {
        image->SetAlpha(0);  // no time to fade in: gone at once
        return;
    }
    image->SetAlpha(startAlpha);
    flashTween_ = DoFade(*image, 0.0f, time);
}

void LevelHud::AddCurrency(int amount) {
    const int doubled = amount * 2;
    SaveState::Of(owner_->GetWorld()).Cache().temporaryCurrency += doubled;
    if (CurrencyDisplay* d = currencyDisplay.Get()) {
        d->ShakeForAddedCurrency();
        d->RefreshText();
    }
    if (PlayerController* p = PlayerController::Of(owner_->GetWorld())) {
        CoinCounter* counter = p->GetComponentInChildren<CoinCounter>(true);
        // Falls back to the HUD's own counter when the ninja has none; once hung on the ninja, it
        // is found by the search above.
        if (!counter && (counter = coinCounter.Get())) {
            // Over the ninja's head, moving with it.
            counter->GetTransform().SetParent(&p->GetTransform(), false);
            counter->GetTransform().SetLocalPosition({0, 2.3f, 0});
        }
        if (counter) counter->AddCoins(doubled);
    }
}

// Takes `amount` undoubled, so RemoveCurrency(5) does not undo AddCurrency(5), which added 10.
void LevelHud::RemoveCurrency(int amount) {
    SaveState::Of(owner_->GetWorld()).Cache().temporaryCurrency -= amount;
    RefreshCurrencyDisplay();
}

void LevelHud::RefreshCurrencyDisplay() {
    if (CurrencyDisplay* d = currencyDisplay.Get()) d->RefreshText();
}

void LevelHud::IndicateLackOfCurrency() {
    if (CurrencyDisplay* d = currencyDisplay.Get()) d->IndicateLackOfCurrency();
}

}  // namespace vantora::game
