#include "game/opponents/NavMeshAgentLink.h"

#include "engine/assets/Registry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/GameObject.h"

namespace vantora::game {

VANTORA_COMPONENT(NavMeshAgentLink) {
    f.Field("speed", &NavMeshAgentLink::speed);
    f.Field("angularSpeed", &NavMeshAgentLink::angularSpeed);
    f.Field("stoppingDistance", &NavMeshAgentLink::stoppingDistance);
    f.Field("baseOffset", &NavMeshAgentLink::baseOffset);
}

namespace {
// Horizontal metres between a point and its place on the mesh beyond which it counts as off it.
constexpr float kOffMesh = 0.05f;
}  // namespace

void NavMeshAgentLink::Awake() {
    NavMeshAgent* a = GetComponent<NavMeshAgent>();
    if (!a) {
        a = &GetGameObject().AddComponent<NavMeshAgent>();
        a->speed = speed;
        a->angularSpeed = angularSpeed;
        a->stoppingDistance = stoppingDistance;
        a->baseOffset = baseOffset;
    }
    agent_.Reset(a);
}

float NavMeshAgentLink::Speed() const {
    return agent_ ? agent_->speed : speed;
}
void NavMeshAgentLink::SetSpeed(float s) {
    speed = s;
    if (agent_) agent_->speed = s;
}
float NavMeshAgentLink::AngularSpeed() const {
    return agent_ ? agent_->angularSpeed : angularSpeed;
}
void NavMeshAgentLink::SetAngularSpeed(float a) {
    angularSpeed = a;
    if (agent_) agent_->angularSpeed = a;
}
float NavMeshAgentLink::StoppingDistance() const {
    return agent_ ? agent_->stoppingDistance : stoppingDistance;
}
void NavMeshAgentLink::SetStoppingDistance(float d) {
    stoppingDistance = d;
    if (agent_) agent_->stoppingDistance = d;
}

void NavMeshAgentLink::SetDestination(const Vector3& point) {
    requested_ = point;
    hasDestination_ = true;
    if (!agent_ || !agent_->SetDestination(point)) return;
    // A point off the walkable floor (inside a wall, say) is walked to where the mesh takes it;
    // arrival is then judged there, or a walk to it would never end.
    const Vector3 projected = agent_->Destination();
    const Vector3 d = projected - point;
    if (d.x * d.x + d.z * d.z > kOffMesh * kOffMesh) requested_ = projected;
}

Vector3 NavMeshAgentLink::Destination() const {
    return hasDestination_ ? requested_ : GetTransform().Position();
}

float NavMeshAgentLink::RemainingDistance() const {
    if (agent_) return agent_->RemainingDistance();
    return hasDestination_ ? glm::length(requested_ - GetTransform().Position()) : 0.0f;
}

std::optional<Vector3> NavMeshAgentLink::SamplePosition(const Vector3& point, float maxDistance,
                                                        int areaMask) const {
    if (auto hit = NavMesh::SamplePosition(point, maxDistance, areaMask)) return hit->position;
    return std::nullopt;
}

}  // namespace vantora::game
