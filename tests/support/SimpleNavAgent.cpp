/*
 * Walks an object in a straight line over the floor plane. SetDestination stores the target, and
 * each Update shortens the horizontal gap until it equals stoppingDistance. The destination is
 * kept after arrival, so the walk resumes if the object is moved away or the stopping distance
 * shrinks.
 */
#include "tests/support/SimpleNavAgent.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace vantora::game {

void SimpleNavAgent::SetDestination(const Vector3& point) {
    destination_ = point;
    hasDestination_ = true;
    ++destinationCount_;
}

Vector3 SimpleNavAgent::Destination() const {
    return hasDestination_ ? destination_ : GetTransform().Position();
}

float SimpleNavAgent::RemainingDistance() const {
    if (!hasDestination_) return 0.0f;
    Vector3 to = destination_ - GetTransform().Position();
    to.y = 0;
    return std::sqrt(SqrMagnitude(to));
}

std::optional<Vector3> SimpleNavAgent::SamplePosition(const Vector3& point, float maxDistance,
                                                      int areaMask) const {
    // Only bit 0 of the mask stands for the floor: a mask of 2 finds nothing, while 3 can succeed.
    if ((areaMask & 1) == 0) return std::nullopt;
    if (std::abs(point.y - floorHeight) > maxDistance) return std::nullopt;
    return Vector3(point.x, floorHeight, point.z);
}

void SimpleNavAgent::Update() {
    if (!hasDestination_) return;
    Transform& t = GetTransform();
    const Vector3 pos = t.Position();
    Vector3 to = destination_ - pos;
    to.y = 0;
    const float dist = std::sqrt(SqrMagnitude(to));
    if (dist <= stoppingDistance || dist < 1e-4f) return;
    // Like the navigation mesh agent: halt right at the stopping distance, not at the point.
    const float stepLength = std::min(speed * Time::DeltaTime(), dist - stoppingDistance);
    // The early return above keeps dist at 1e-4 or more, so this division never meets zero.
    const Vector3 dir = to / dist;
    t.SetPosition(pos + dir * stepLength);
    if (updateRotation && angularSpeed > 0)
        t.SetRotation(RotateTowards(t.Rotation(), LookRotation(dir), angularSpeed * Time::DeltaTime()));
}

}  // namespace vantora::game
