#pragma once
// What vision, cameras and wandering guards read of the ninja. The PlayerController implements
// it and publishes itself while it lives; tests set a scripted one.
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

    // The level's ninja, or null.
    static IVisionTarget* Current() { return current_; }
    static void SetCurrent(IVisionTarget* target) { current_ = target; }
    // Clears the current target only when it is `target` (the one that set it).
    static void ClearCurrent(const IVisionTarget* target) {
        if (current_ == target) current_ = nullptr;
    }

  private:
    static inline IVisionTarget* current_ = nullptr;
};

}  // namespace vantora::game
