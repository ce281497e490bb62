#pragma once
// The screen at the end of the tutorial world: shows the reward and moves on.
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class TutorialCompleteCanvas : public Component {
  public:
    std::string TypeName() const override { return "TutorialCompleteCanvas"; }
    void Awake() override;

    int rewardAmount = 300;  // doubled on its way to the pending coins
    Handle<Label> amountText;

    // Collects the reward (confirmed and saved with the advanced position) and moves on; a
    // second press is ignored.
    void Continue();

  private:
    bool continued_ = false;
};

}  // namespace vantora::game
