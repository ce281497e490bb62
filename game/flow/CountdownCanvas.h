#pragma once
// The bonus level's start countdown: 3, 2, 1, then "GO!".
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class CountdownCanvas : public Component {
  public:
    std::string TypeName() const override { return "CountdownCanvas"; }

    Handle<Label> numberDisplay;  // the number or "GO!"
    int startNumber = 3;
    float secondsBetweenNumbers = 1;
    float goTime = 0.5f;  // seconds "GO!" stays

    // Seconds until "GO!".
    float CountdownLength() const { return secondsBetweenNumbers * static_cast<float>(startNumber); }
    // Shows the canvas and runs the count; it hides itself at the end.
    void StartCountdown();

  private:
    Routine Count();
};

}  // namespace vantora::game
