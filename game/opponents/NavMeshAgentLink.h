#pragma once
// MovementAI's agent on the engine's navigation mesh: forwards to the NavMeshAgent on the same
// object (adding one with these settings when there is none). Destination() reads back the
// point last asked for, so the patrol's "destination differs" test is not fooled by the mesh's
// projection of it; a point off the walkable floor reads back where the mesh put it.
#include <optional>
#include <string>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/opponents/INavAgent.h"

namespace vantora::game {

class NavMeshAgentLink : public Component, public INavAgent {
  public:
    // Settings of the agent made when the object has none.
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;

    float Speed() const override;
    void SetSpeed(float s) override;
    float AngularSpeed() const override;
    void SetAngularSpeed(float a) override;
    float StoppingDistance() const override;
    void SetStoppingDistance(float d) override;
    void SetDestination(const Vector3& point) override;
    Vector3 Destination() const override;
    float RemainingDistance() const override;
    std::optional<Vector3> SamplePosition(const Vector3& point, float maxDistance,
                                          int areaMask) const override;

    NavMeshAgent* Agent() const { return agent_.Get(); }
    void Awake() override;
    std::string TypeName() const override { return "NavMeshAgentLink"; }

  private:
    Handle<NavMeshAgent> agent_;
    bool hasDestination_ = false;
    Vector3 requested_{0};
};

}  // namespace vantora::game
