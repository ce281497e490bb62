#pragma once
// The path-following agent MovementAI steers through: a component on the same object that walks
// the body to its destination by itself: NavMeshAgent through NavMeshAgentLink (tests also use a
// straight-line stand-in).
#include <optional>

#include "engine/core/Math.h"

namespace vantora::game {

class INavAgent {
  public:
    virtual ~INavAgent() = default;
    virtual float Speed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    // Degrees per second.
    virtual float AngularSpeed() const = 0;
    virtual void SetAngularSpeed(float degreesPerSecond) = 0;
    virtual float StoppingDistance() const = 0;
    virtual void SetStoppingDistance(float distance) = 0;
    virtual void SetDestination(const Vector3& point) = 0;
    virtual Vector3 Destination() const = 0;
    // Metres left to walk along the current path to the destination (the straight distance while
    // no path is known yet). A path that ends short of an unreachable destination reads what is
    // left of that path, so a walk it cannot finish stops shrinking.
    virtual float RemainingDistance() const = 0;
    // Nearest walkable point within `maxDistance` of `point` on the areas of `areaMask`.
    virtual std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance,
                                                  int areaMask) const = 0;
};

}  // namespace vantora::game
