#pragma once
// The result of a lost bonus level: the time limit that ran out ("00/30"), or the death text
// when the ninja died; retry (a revive) or skip to the next level.
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class BonusFailScreen : public Component {
  public:
    std::string TypeName() const override { return "BonusFailScreen"; }

    // --- authored ---
    Handle<Label> timeText;         // "00/" and the bonus level's starting seconds
    Handle<GameObject> timeObject;  // shown when the time ran out
    LocalisedText deathString{"result.bonusDeath"};
    Handle<Label> deathStringEvent;  // the title; reads deathString when the ninja died

    // "00/" followed by `startSeconds` as a number (30 reads 00/30).
    static std::string TimeLine(float startSeconds);

    void RequestRevive();
    void RequestSkip();

    void OnEnable() override;

  private:
    bool chosen_ = false;  // a choice that leaves the level has been made
};

}  // namespace vantora::game
