#pragma once
// The result of a lost bonus level: the time limit that ran out ("00/30"), or the death text
// when the ninja died; retry (a revive) or skip to the next level.
#include "engine/localisation/Localisation.h"
#include "engine/ui/Label.h"
#include "game/screens/LossScreen.h"

namespace vantora::game {

class BonusFailScreen : public LossScreen {
  public:
    std::string TypeName() const override { return "BonusFailScreen"; }

    // --- authored ---
    Handle<Label> timeText;         // "00/" and the bonus level's starting seconds
    Handle<GameObject> timeObject;  // shown when the time ran out
    LocalisedText deathString{"result.bonusDeath"};
    Handle<Label> deathStringEvent;  // the title; reads deathString when the ninja died

    // "00/" followed by `startSeconds` as a number (30 reads 00/30).
    static std::string TimeLine(float startSeconds);

    void OnEnable() override;
};

}  // namespace vantora::game
