#pragma once
// One sub-level marker of the contract panel's row: passed (unlocked colour), ahead (locked
// colour) or the highlighted one, which pulses between the two.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace vantora::game {

class SubLevelEntry : public Component {
  public:
    std::string TypeName() const override { return "SubLevelEntry"; }

    std::vector<Handle<Image>> images;  // tinted together
    Color lockedColor{0.5f, 0.5f, 0.5f, 1};
    Color unlockedColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

    // Colours the marker by its position among its siblings against the highlighted number:
    // the save record's currentSubLevel + 1 with showNextLevel (and not showOnlyFirst), 0 with
    // showOnlyFirst, else currentSubLevel.
    void Set(bool showOnlyFirst, bool showNextLevel);
    // Every frame, a colour between locked and unlocked, one second each way.
    Routine ColorWave();
    void SetImageColor(const Color& color);
    // The colour wave runs.
    bool Pulsing() const { return wave_.IsRunning(); }

  private:
    RoutineHandle wave_;
};

}  // namespace vantora::game
