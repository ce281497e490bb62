#include "game/opponents/SectorFOV.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/core/Utils.h"
#include "game/opponents/IGuardBody.h"

namespace vantora::game {

VANTORA_COMPONENT(SectorFOV) {
    FieldOfView::RegisterFields(f);
    f.Field("meshResolution", &SectorFOV::meshResolution);
    f.Field("edgeResolveIterations", &SectorFOV::edgeResolveIterations);
    f.Field("edgeDistanceThreshold", &SectorFOV::edgeDistanceThreshold);
}

namespace {
// Outline points closer than this (metres, in the owner's space) draw the same mesh.
constexpr float kSamePointTolerance = 1e-4f;
}  // namespace

SectorFOV::SectorFOV()
    : bodyMask_(Layers::GetMask({"Ignore Player"})), wallMask_(Layers::GetMask({"Obstacle"})) {
    viewPoints.reserve(256);
    localPoints_.reserve(256);
    builtPoints_.reserve(256);
    colliders_.reserve(16);
}

SectorFOV::ViewCastInfo SectorFOV::ViewCast(float globalAngle) {
    return ViewCastAlong(globalAngle, Utils::DirectionFromAngle(globalAngle, true));
}

SectorFOV::ViewCastInfo SectorFOV::ViewCastAlong(float globalAngle, const Vector3& dir) {
    // Inside a sweep the origin is the sweep's, worked out once.
    const Vector3 origin = queries_ ? sweepPosition_ : GetTransform().Position();
    SightHit hit;
    IVisionQueries* q = queries_ ? queries_ : IVisionQueries::Of(GetWorld());
    if (q && q->Raycast(origin, dir, viewDistance, obstacleMask, hit))
        return ViewCastInfo{true, hit.point, hit.distance, globalAngle};
    return ViewCastInfo{false, origin + dir * viewDistance, viewDistance, globalAngle};
}

SectorFOV::EdgeInfo SectorFOV::FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) {
    float lo = minViewCast.angle;
    float hi = maxViewCast.angle;
    EdgeInfo edge;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float mid = (lo + hi) * 0.5f;
        const ViewCastInfo cast = ViewCast(mid);
        ++lastSweepRays_;
        if (cast.hit == minViewCast.hit &&
            std::abs(minViewCast.distance - cast.distance) <= edgeDistanceThreshold) {
            lo = mid;
            edge.pointA = cast.point;
        } else {
            hi = mid;
            edge.pointB = cast.point;
        }
    }
    return edge;
}

void SectorFOV::DrawFieldOfView() {
    if (meshGenerated && isStatic) return;
    meshGenerated = true;
    int n = RoundToInt(viewWidth * meshResolution);
    if (n < 0 || !(viewWidth > 0)) return;
    // A cone narrower than one ray step is drawn with its two edge rays.
    if (n == 0) n = 1;

    Transform& t = GetTransform();
    const Vector3 pos = t.Position();
    const Quaternion rot = t.Rotation();
    IVisionQueries* q = IVisionQueries::Of(GetWorld());
    if (hasSweep_ && q == sweepQueries_ && pos == sweepPosition_ && rot == sweepRotation_ &&
        viewDistance == sweepRange_ && viewWidth == sweepWidth_ && n == sweepRays_ &&
        edgeResolveIterations == sweepIterations_ && edgeDistanceThreshold == sweepThreshold_ &&
        obstacleMask == sweepMask_ &&
        (!q || !q->ChangedSince(sweepSerial_, pos, viewDistance, obstacleMask))) {
        // Same pose and settings, and nothing the rays can reach has changed: the same sweep.
        lastSweepRays_ = 0;
        return;
    }
    hasSweep_ = true;
    sweepQueries_ = q;
    sweepSerial_ = q ? q->ChangeSerial() : 0;  // before the rays: later changes count
    sweepPosition_ = pos;
    sweepRotation_ = rot;
    sweepRange_ = viewDistance;
    sweepWidth_ = viewWidth;
    sweepRays_ = n;
    sweepIterations_ = edgeResolveIterations;
    sweepThreshold_ = edgeDistanceThreshold;
    sweepMask_ = obstacleMask;

    const float step = viewWidth / static_cast<float>(n);
    const float yaw = t.Yaw();
    // The fan's directions depend only on the heading: kept while it does not turn.
    if (!(yaw == directionsYaw_ && viewWidth == directionsWidth_ &&
          directions_.size() == static_cast<std::size_t>(n) + 1)) {
        directions_.resize(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i)
            directions_[static_cast<std::size_t>(i)] =
                Utils::DirectionFromAngle(yaw - viewWidth * 0.5f + step * static_cast<float>(i), true);
        directionsYaw_ = yaw;
        directionsWidth_ = viewWidth;
    }
    viewPoints.clear();
    lastSweepRays_ = 0;
    queries_ = q;  // cleared again when the sweep is done
    if (q) q->BeginSweep(pos, viewDistance, obstacleMask);
    for (int i = 0; i <= n; ++i) {
        const float angle = yaw - viewWidth * 0.5f + step * static_cast<float>(i);
        const ViewCastInfo cast = ViewCastAlong(angle, directions_[static_cast<std::size_t>(i)]);
        ++lastSweepRays_;
        if (i > 0) {
            const bool thresholdExceeded =
                std::abs(oldViewCast.distance - cast.distance) > edgeDistanceThreshold;
            if (oldViewCast.hit != cast.hit || (oldViewCast.hit && cast.hit && thresholdExceeded)) {
                const EdgeInfo edge = FindEdge(oldViewCast, cast);
                if (edge.pointA != Vector3{0}) viewPoints.push_back(edge.pointA);
                if (edge.pointB != Vector3{0}) viewPoints.push_back(edge.pointB);
            }
        }
        viewPoints.push_back(cast.point);
        oldViewCast = cast;
    }
    if (q) q->EndSweep();
    queries_ = nullptr;

    // Rebuild only when the outline, seen from the owner, differs from what the mesh shows.
    // (Comparing neighbouring rays instead would keep a stale notch after a clear sweep.)
    const Matrix4 toLocal = t.WorldToLocalMatrix();
    localPoints_.clear();
    for (const Vector3& p : viewPoints) localPoints_.push_back(Vector3(toLocal * Vector4(p, 1.0f)));
    bool changed = localPoints_.size() != builtPoints_.size();
    for (std::size_t k = 0; !changed && k < localPoints_.size(); ++k) {
        const Vector3 d = glm::abs(localPoints_[k] - builtPoints_[k]);
        changed = d.x > kSamePointTolerance || d.y > kSamePointTolerance || d.z > kSamePointTolerance;
    }
    if (!changed) return;
    std::swap(localPoints_, builtPoints_);
    BuildMesh();
}

void SectorFOV::BuildMesh() {
    if (!viewMesh) viewMesh = std::make_shared<Mesh>("View Mesh");
    const std::size_t pointCount = builtPoints_.size();
    const std::size_t vertexCount = pointCount + 1;
    vertices_.resize(vertexCount);
    uvs_.resize(vertexCount);
    triangles_.resize(pointCount >= 2 ? (pointCount - 1) * 3 : 0);
    vertices_[0] = Vector3{0};
    for (std::size_t k = 0; k < pointCount; ++k) vertices_[k + 1] = builtPoints_[k];
    for (std::size_t k = 0; k + 1 < pointCount; ++k) {
        triangles_[k * 3 + 0] = 0;
        triangles_[k * 3 + 1] = static_cast<std::uint32_t>(k + 1);
        triangles_[k * 3 + 2] = static_cast<std::uint32_t>(k + 2);
    }
    for (std::size_t k = 0; k < vertexCount; ++k) {
        const Vector3& v = vertices_[k];
        uvs_[k] =
            Vector2(std::clamp(v.x / MAXFOVLENGTH, -1.0f, 1.0f), std::clamp(v.z / MAXFOVLENGTH, -1.0f, 1.0f));
    }
    if (viewMesh->VertexCount() != static_cast<int>(vertexCount)) viewMesh->Clear();
    viewMesh->SetVertices(vertices_);
    viewMesh->SetTriangles(triangles_, 0);
    viewMesh->Optimize();
    viewMesh->SetUVs(uvs_);
    ++meshBuilds_;
}

bool SectorFOV::HasReportedBody(std::uint64_t bodyObjectId) const {
    return std::find(reportedBodies_.begin(), reportedBodies_.end(), bodyObjectId) != reportedBodies_.end();
}

void SectorFOV::FindTargets() {
    IVisionTarget* player = GameContext::Of(GetWorld()).visionTarget;
    IVisionQueries* q = IVisionQueries::Of(GetWorld());
    const Vector3 pos = GetTransform().Position();
    if (player && player->IsGameOver()) {
        seesPlayer = false;
        SetColor(normalColor);
        return;
    }
    bool seen = false;
    if (!player) {
        stillSeesPlayer = false;
        seesPlayer = false;
    } else {
        const Vector3 toPlayer = player->TargetPosition() - pos;
        if (!(SqrMagnitude(toPlayer) < viewDistance * viewDistance)) {
            stillSeesPlayer = false;
            seesPlayer = false;
        } else {
            const Vector3 flat = SafeNormalize(Vector3(toPlayer.x, 0.0f, toPlayer.z));
            if (!(AngleBetween(GetTransform().Forward(), flat) < viewWidth * 0.5f)) {
                stillSeesPlayer = false;
                seesPlayer = false;
            } else if (!checkForWalls) {
                seen = true;
            } else {
                SightHit hit;
                const float length = std::sqrt(SqrMagnitude(toPlayer));
                if (q && q->Raycast(pos + Vector3(0, 0.1f, 0), flat, length, obstacleMask, hit)) {
                    stillSeesPlayer = false;
                    seesPlayer = false;
                } else if (!player->IsInvisible() || stillSeesPlayer) {
                    seen = true;
                } else {
                    seesPlayer = false;
                }
            }
        }
    }
    if (seen) seesPlayer = stillSeesPlayer = true;
    SetColor(seen ? detectedColor : normalColor);
    if (seen) return;

    // Dead guards, all around, through the walls' line of sight only, each body once.
    if (!q) {
        seesDeadBody = false;
        return;
    }
    q->OverlapSphere(pos, viewDistance, bodyMask_, colliders_);
    if (colliders_.empty()) {
        seesDeadBody = false;
        return;
    }
    if (seesDeadBody) return;
    for (const SightCollider& c : colliders_) {
        if (!c.object) continue;
        // Other things use the bodies' layer too: only a guard's collider counts.
        IGuardBody* body = c.object->GetComponentInParent<IGuardBody>(true);
        if (!body) continue;
        const auto* bodyComponent = dynamic_cast<const Component*>(body);
        const std::uint64_t bodyId =
            bodyComponent ? bodyComponent->GetGameObject().InstanceId() : c.object->InstanceId();
        // A ragdoll has many colliders; it is one body.
        if (HasReportedBody(bodyId)) continue;
        const Vector3 toSelf = pos - c.position;
        const float dist = std::sqrt(SqrMagnitude(toSelf));
        SightHit hit;
        if (dist > 0 && q->Raycast(c.position, toSelf / dist, dist, wallMask_, hit)) continue;
        if (body->BodyHealthPoints() <= 0) {
            reportedBodies_.push_back(bodyId);
            DeadBodyDetected(c.position);
            seesDeadBody = true;
            return;
        }
    }
    seesDeadBody = false;
}

}  // namespace vantora::game
