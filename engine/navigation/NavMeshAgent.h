#pragma once
// Walks its object along paths on the world's navigation mesh, on scaled game time, turning
// the body toward its walking direction at `angularSpeed`. Paths come from the navigation
// system's queue, so a new destination reads back at once (projected onto the mesh) while
// its path may be pending for a frame or two. The agent stops where the straight distance
// to the destination is at most `stoppingDistance`, or at the end of a partial path. A
// disabled agent does not move. A Rigidbody on the object is moved with it.
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Component.h"

namespace vantora {

class NavigationSystem;

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second squared
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;  // height of the object's origin above the mesh surface
    bool updateRotation = true;
    bool autoBraking = true;  // slows down at `acceleration` so it halts at the stopping point
    int areaMask = NavMesh::kAllAreas;

    // Sets where to walk; false (and no change) when no mesh point lies near `target`.
    bool SetDestination(const Vector3& target);
    // The projected destination, at the agent's surface height (plus baseOffset).
    Vector3 Destination() const { return destination_; }
    // Along the path from here to its end; the straight distance while a path is pending.
    float RemainingDistance() const;
    bool PathPending() const { return pathPending_; }
    bool HasPath() const { return hasPath_; }
    NavMeshPathStatus PathStatus() const { return status_; }
    bool IsStopped() const { return isStopped_; }
    // Stopped agents keep their path and brake to a halt; resuming walks on.
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    // Drops the path; the agent brakes to a halt where it is.
    void ResetPath();
    // Moves to the mesh point nearest `position` at once, dropping the path.
    bool Warp(const Vector3& position);
    Vector3 Velocity() const { return velocity_; }
    const std::vector<Vector3>& PathCorners() const { return corners_; }

    std::string TypeName() const override { return "NavMeshAgent"; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class NavigationSystem;
    void ComputePath(const NavMesh& mesh);
    void Place(const Vector3& surfacePoint);
    const NavMesh* Mesh() const;

    Vector3 destination_{0};
    bool hasDestination_ = false;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool isStopped_ = false;
    bool queued_ = false;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    bool warnedNoMesh_ = false;
    std::vector<Vector3> corners_;
    std::size_t next_ = 0;  // index of the corner being walked to
    Vector3 velocity_{0};
    float currentSpeed_ = 0;
};

}  // namespace vantora
