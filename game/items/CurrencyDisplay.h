#pragma once
// The level's balance display: confirmed plus pending coins; shakes when coins arrive and
// bounces a warning arrow when something cannot be afforded.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class CurrencyDisplay : public Component {
  public:
    std::string TypeName() const override { return "CurrencyDisplay"; }
    void Awake() override;
    void OnDestroy() override;

    // The record's balance plus the level's pending coins.
    void RefreshText();
    void ShakeForAddedCurrency();
    // Punches the panel and plays the arrow warning from its start.
    void IndicateLackOfCurrency();

    // Authored.
    Handle<Label> amountText;
    Handle<GameObject> currencyPanel;  // shakes and punches
    Handle<GameObject> arrow;          // hidden except during the warning
    float arrowDistance = 40;          // local units the arrow bounces up
    float arrowDurationTotal = 0.9f;   // seconds of the three bounces together

    float arrowLocalStartingY = 0;  // taken at creation
    Sequence arrowSequence;         // built once, kept paused and replayed

  private:
    // Puts the panel back at rest and stops what moves it.
    void RewindPanel();
    Tween panelTween_;
};

}  // namespace vantora::game
