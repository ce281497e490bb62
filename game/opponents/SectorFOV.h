#pragma once
// A vision cone in front of its owner, clipped by walls. It draws a fan of rays over the cone
// with a bisection at every obstacle edge, sees the ninja inside range and angle through a
// clear line, keeps seeing it through stealth once it has it, and notices dead guards around it.
#include <cstdint>
#include <vector>

#include "game/opponents/FieldOfView.h"
#include "game/opponents/IVisionQueries.h"

namespace vantora::game {

class SectorFOV : public FieldOfView {
  public:
    // One ray of the sweep.
    struct ViewCastInfo {
        bool hit = false;
        Vector3 point{0};  // struck point, or the end of the ray
        float distance = 0;
        float angle = 0;  // global yaw of the ray
        // The hit flags differ or the distances are not exactly equal.
        bool IsDifferent(const ViewCastInfo& other) const {
            return hit != other.hit || distance != other.distance;
        }
    };
    // Last ray ends found on the near and the far side of an edge (zero when never found).
    struct EdgeInfo {
        Vector3 pointA{0};
        Vector3 pointB{0};
    };

    float meshResolution = 1;  // rays per degree
    int edgeResolveIterations = 4;
    float edgeDistanceThreshold = 0.5f;  // hits further apart than this lie on different obstacles
    // Within this reach (metres, floor plane) the whole front half sees: a ninja touching the owner
    // in front of it, which a turning guard can swing past the cone's edge, is not lost. 0: off.
    float closeRange = 0.75f;
    std::vector<Vector3> viewPoints;  // world outline of the current sweep
    ViewCastInfo oldViewCast;
    bool stillSeesPlayer = false;  // seen at the last search and not lost since

    SectorFOV();

    void FindTargets() override;
    void DrawFieldOfView() override;
    void ClearSighting() override {
        seesPlayer = false;
        stillSeesPlayer = false;
    }
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast);

    // Rays cast by the last sweep (0 when it was reused).
    int LastSweepRays() const { return lastSweepRays_; }
    // Mesh builds so far.
    std::uint64_t MeshBuilds() const { return meshBuilds_; }
    // Whether a body (by the guard's object id) has been reported already.
    bool HasReportedBody(std::uint64_t bodyObjectId) const;

    std::string TypeName() const override { return "SectorFOV"; }

  private:
    void BuildMesh();
    // Marks the rays and gaps of the last sweep (n + 1 rays) that changes_ may have altered;
    // false when a change covers the eye or has no usable bounds (every ray then).
    bool MarkChangedRays(int n);
    // ViewCast along a direction worked out already (the fan's precomputed ones).
    ViewCastInfo ViewCastAlong(float globalAngle, const Vector3& direction);
    int lastSweepRays_ = 0;
    // Reuse of an unchanged sweep: the pose, range and settings it was cast with.
    bool hasSweep_ = false;
    Vector3 sweepPosition_{0};
    Quaternion sweepRotation_{1, 0, 0, 0};
    float sweepRange_ = 0, sweepWidth_ = 0, sweepThreshold_ = 0;
    int sweepRays_ = 0, sweepIterations_ = 0;
    std::uint64_t sweepSerial_ = 0;  // the queries' change serial when the sweep was cast
    std::uint32_t sweepMask_ = 0;
    const IVisionQueries* sweepQueries_ = nullptr;
    std::vector<Vector3> directions_;  // the fan's ray directions at directionsYaw_
    // The last sweep by ray (casts_) and by gap before each ray (an edge found there or not), so
    // that a change in reach recasts only the rays it may cross.
    std::vector<ViewCastInfo> casts_;
    std::vector<EdgeInfo> edges_;
    std::vector<std::uint8_t> gapEdges_;
    std::vector<std::uint8_t> dirtyRays_, dirtyGaps_;  // scratch of MarkChangedRays
    std::vector<IVisionQueries::ChangeBox> changes_;
    float directionsYaw_ = 0, directionsWidth_ = 0;
    std::vector<Vector3> localPoints_;  // outline of this sweep in the owner's space
    std::vector<Vector3> builtPoints_;  // outline the mesh was last built from
    std::vector<Vector3> vertices_;     // mesh data of the last build, reused between builds
    std::vector<std::uint32_t> triangles_;
    std::vector<Vector2> uvs_;
    std::uint64_t meshBuilds_ = 0;
    std::vector<SightCollider> colliders_;
    std::vector<std::uint64_t> reportedBodies_;
    IVisionQueries* queries_ = nullptr;  // looked up once per sweep or search, used by every ray
    VisionQueriesLookup lookup_;
    std::uint32_t bodyMask_ = 0;
    std::uint32_t wallMask_ = 0;
};

}  // namespace vantora::game
