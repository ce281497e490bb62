#pragma once
// What vision, cameras and wandering guards read of the ninja. The PlayerController implements
// it and publishes itself in its world's GameContext while it lives; tests set a scripted one.
#include "engine/core/Math.h"

namespace vantora::game {

class IVisionTarget {
  public:
    virtual ~IVisionTarget() = default;
    virtual Vector3 TargetPosition() const = 0;
    // Stealth: hidden from a cone that is not already watching.
    virtual bool IsInvisible() const = 0;
    // The level is over; cones report nothing.
    virtual bool IsGameOver() const = 0;
    // Carries a jammer that switches off cameras within JammingDistance.
    virtual bool IsJammer() const { return false; }
    virtual float JammingDistance() const { return 3.0f; }
};

}  // namespace vantora::game
