#pragma once
// A straight-line walking agent: moves its object toward the destination at `speed`, halts at
// `stoppingDistance` from it (as the navigation mesh agent does), and turns the body toward where it walks at
// `angularSpeed`. Stands in for the navigation mesh agent in tests and benchmarks that run guards
// without a navigation mesh; sampling keeps points on a flat floor at `floorHeight`.
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/opponents/INavAgent.h"

namespace vantora::game {

class SimpleNavAgent : public Component, public INavAgent {
  public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    bool updateRotation = true;  // turn the body toward the walking direction
    float floorHeight = 0.0f;

    float Speed() const override { return speed; }
    void SetSpeed(float s) override { speed = s; }
    float AngularSpeed() const override { return angularSpeed; }
    void SetAngularSpeed(float a) override { angularSpeed = a; }
    float StoppingDistance() const override { return stoppingDistance; }
    void SetStoppingDistance(float d) override { stoppingDistance = d; }
    void SetDestination(const Vector3& point) override;
    Vector3 Destination() const override;
    // Straight and flat, as it walks.
    float RemainingDistance() const override;
    std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance,
                                          int areaMask) const override;

    // Destinations set so far (tests watch redirections with it).
    int DestinationCount() const { return destinationCount_; }

    void Update() override;
    std::string TypeName() const override { return "SimpleNavAgent"; }

  private:
    bool hasDestination_ = false;
    Vector3 destination_{0};
    int destinationCount_ = 0;
};

}  // namespace vantora::game
