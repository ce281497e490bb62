/*
 * Moves an object along the corners of a navigation mesh path, one step per Update. SetDestination
 * projects the target onto the mesh and queues a request; the navigation system later calls
 * ComputePath, which fills corners_ and next_, and Update spends each frame's travel on the
 * corners from next_ on. The transform and destination_ include baseOffset while corners_ lie at
 * mesh height, so code crossing between the two adds or subtracts it. Place does the moving for
 * both Update and Warp.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {
constexpr float kProjectDistance = 2.0f;  // how far a destination may lie from the mesh
}

// Looks the system up without creating one, so the result is null both when the world has no
// system and when it has no mesh.
const NavMesh* NavMeshAgent::Mesh() const {
    auto* s = GetWorld().GetSystem<NavigationSystem>();
    return s ? s->GetNavMesh() : nullptr;
}

void NavMeshAgent::OnEnable() {
    corners_.reserve(64);
    velocity_ = Vector3{0};
    currentSpeed_ = 0;
}

// Only the motion is cleared: the path and destination stay, so an agent enabled again walks on
// from rest.
void NavMeshAgent::OnDisable() {
    velocity_ = Vector3{0};
    currentSpeed_ = 0;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    const NavMesh* mesh = Mesh();
    if (!mesh && !warnedNoMesh_) {
        warnedNoMesh_ = true;
        Log::Warning("NavMeshAgent on '" + GetGameObject().Name() + "': this world has no navigation mesh");
    }
    if (!mesh || !IsActiveAndEnabled()) return false;
    const auto hit = mesh->Sample(target, kProjectDistance, areaMask);
    if (!hit) return false;
    destination_ = hit->position + Vector3{0, baseOffset, 0};
    hasDestination_ = true;
    // The old corners stay in use until ComputePath replaces them.
    pathPending_ = true;
    NavigationSystem::Get(GetWorld()).RequestPath(*this);
    return true;
}

void NavMeshAgent::ComputePath(const NavMesh& mesh) {
    pathPending_ = false;
    // ResetPath may have run while the agent was still queued.
    if (!hasDestination_) return;
    const Vector3 from = GetTransform().Position() - Vector3{0, baseOffset, 0};
    status_ = mesh.FindPath(from, destination_ - Vector3{0, baseOffset, 0}, corners_, areaMask);
    hasPath_ = status_ != NavMeshPathStatus::PathInvalid && !corners_.empty();
    // Corner 0 is taken as the start, so walking begins at corner 1 when there is one.
    next_ = corners_.size() > 1 ? 1 : 0;
}

float NavMeshAgent::RemainingDistance() const {
    const Vector3 here = GetTransform().Position() - Vector3{0, baseOffset, 0};
    if (pathPending_ || !hasPath_)
        return hasDestination_ ? glm::length(destination_ - Vector3{0, baseOffset, 0} - here) : 0.0f;
    float d = 0;
    Vector3 p = here;
    // With next_ = 1, an agent at the origin and corners (0,0,0), (3,0,0), (3,0,4) get 3 + 4 = 7.
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        d += glm::length(corners_[i] - p);
        p = corners_[i];
    }
    return d;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    hasDestination_ = false;
    pathPending_ = false;
    corners_.clear();
    next_ = 0;
}

void NavMeshAgent::Place(const Vector3& surfacePoint) {
    const Vector3 p = surfacePoint + Vector3{0, baseOffset, 0};
    if (auto* rb = GetComponent<Rigidbody>())
        rb->SetPosition(p);  // body and transform together, so triggers see it
    else
        GetTransform().SetPosition(p);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    const NavMesh* mesh = Mesh();
    if (!mesh) return false;
    const auto hit = mesh->Sample(position, kProjectDistance, areaMask);
    // Checked before anything is dropped, so a failed warp leaves the path as it was.
    if (!hit) return false;
    ResetPath();
    velocity_ = Vector3{0};
    currentSpeed_ = 0;
    Place(hit->position);
    return true;
}

void NavMeshAgent::Update() {
    const float dt = Time::DeltaTime();
    // Also keeps the division by dt below valid.
    if (dt <= 0) return;
    Transform& t = GetTransform();
    const Vector3 here = t.Position() - Vector3{0, baseOffset, 0};
    const Vector3 goal = destination_ - Vector3{0, baseOffset, 0};
    Vector3 flat = goal - here;
    flat.y = 0;
    const bool arrived = hasPath_ && (glm::length(flat) <= stoppingDistance || next_ >= corners_.size());
    const bool walking = hasPath_ && !isStopped_ && !arrived;
    if (!walking) {
        // brake to a halt
        currentSpeed_ = std::max(0.0f, currentSpeed_ - acceleration * dt);
        // Only a stopped agent with a path still to walk brakes gradually; arrival or a missing
        // path ends the motion at once.
        if (arrived || !hasPath_) currentSpeed_ = 0;
        velocity_ = currentSpeed_ > 0 ? SafeNormalize(velocity_) * currentSpeed_ : Vector3{0};
        if (currentSpeed_ > 0) Place(here + velocity_ * dt);
        return;
    }
    if (acceleration > 0) {
        currentSpeed_ = std::min(speed, currentSpeed_ + acceleration * dt);
        if (autoBraking) {
            // v^2 = 2 a d: the fastest speed from which it can still halt at the stopping point
            Vector3 toGoal = goal - here;
            toGoal.y = 0;
            const bool lastLeg = next_ + 1 >= corners_.size();
            const float left = (lastLeg ? glm::length(toGoal) : RemainingDistance()) - stoppingDistance;
            // At acceleration 8 with 0.25 m left the cap is sqrt(2 * 8 * 0.25) = 2 m/s. The small
            // extra keeps the travel budget above zero, so the last corner can still be reached.
            currentSpeed_ =
                std::min(currentSpeed_, std::sqrt(2.0f * acceleration * std::max(left, 0.0f)) + 1e-3f);
        }
    } else {
        currentSpeed_ = speed;  // no acceleration given: full speed at once
    }
    // Walk the corners, never past the point where the stopping distance is reached.
    float budget = currentSpeed_ * dt;
    Vector3 p = here;
    Vector3 heading{0};
    while (budget > 0 && next_ < corners_.size()) {
        const Vector3 corner = corners_[next_];
        Vector3 seg = corner - p;
        const float len = glm::length(seg);
        // Coinciding corners are skipped, as they give no direction to divide out.
        if (len < 1e-5f) {
            ++next_;
            continue;
        }
        heading = seg / len;
        float step = std::min(budget, len);
        if (next_ + 1 == corners_.size() && stoppingDistance > 0) {
            // On the last leg, stop where the straight distance to the goal meets the stopping distance.
            Vector3 toGoal = goal - p;
            toGoal.y = 0;
            // A step of s metres closes the flat distance by at most s, so the agent cannot
            // overshoot: 2 m from the goal with a stopping distance of 1.5, it moves at most 0.5.
            step = std::min(step, std::max(0.0f, glm::length(toGoal) - stoppingDistance));
            budget = 0;
        }
        p += heading * step;
        budget -= step;
        // Past the last corner next_ equals the corner count, which Update counts as arrived.
        if (step >= len - 1e-5f) ++next_;
        if (budget <= 0) break;
    }
    velocity_ = (p - here) / dt;
    Place(p);
    if (updateRotation) {
        Vector3 dir = velocity_;
        dir.y = 0;
        // Almost no horizontal motion gives no usable direction, so the facing is kept.
        if (glm::dot(dir, dir) > 1e-10f) {
            const float yaw = MoveTowardsAngle(t.Yaw(), YawFromDirection(dir), angularSpeed * dt);
            t.SetYaw(yaw);
            if (auto* rb = GetComponent<Rigidbody>()) rb->SetRotation(t.Rotation());
        }
    }
}

}  // namespace vantora
