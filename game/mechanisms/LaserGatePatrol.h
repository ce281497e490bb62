#pragma once
// Slides a laser gate back and forth along its local x axis: pause, out to `range`, pause, back
// to 0, forever (quadratic ease in and out).
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace vantora::game {

class LaserGatePatrol : public Component {
  public:
    Handle<GameObject> gateTransform;  // the moving part
    bool doesMove = true;
    float pauseDuration = 1;     // seconds at each end
    float range = 1;             // local x of the far end (the near end is 0)
    float movementDuration = 1;  // seconds per one-way move
    Sequence sequence;           // the endless movement, built on the first frame

    // Pauses the movement, if it was built.
    void StopPatrolling();

    std::string TypeName() const override { return "LaserGatePatrol"; }
    void Start() override;
    void OnDestroy() override;
};

}  // namespace vantora::game
