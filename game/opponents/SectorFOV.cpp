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
    f.Field("closeRange", &SectorFOV::closeRange);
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
    changes_.reserve(64);
}

SectorFOV::ViewCastInfo SectorFOV::ViewCast(float globalAngle) {
    return ViewCastAlong(globalAngle, Utils::DirectionFromAngle(globalAngle, true));
}

SectorFOV::ViewCastInfo SectorFOV::ViewCastAlong(float globalAngle, const Vector3& dir) {
    // Inside a sweep the origin is the sweep's, worked out once.
    const Vector3 origin = queries_ ? sweepPosition_ : GetTransform().Position();
    SightHit hit;
    IVisionQueries* q = queries_ ? queries_ : lookup_.Of(GetWorld());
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

namespace {
// Yaw in degrees of the floor-plan direction (x, z), as DirectionFromAngle measures it.
float YawOf(float x, float z) {
    return std::atan2(x, z) * (180.0f / 3.14159265f);
}
// `a` brought into (-180, 180].
float Wrap180(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}
}  // namespace

bool SectorFOV::MarkChangedRays(int n) {
    const std::size_t rayCount = static_cast<std::size_t>(n) + 1;
    dirtyRays_.assign(rayCount, 0);
    dirtyGaps_.assign(rayCount, 0);
    const float step = sweepWidth_ / static_cast<float>(n);
    const float start = directionsYaw_ - sweepWidth_ * 0.5f;  // yaw of ray 0
    const float ox = sweepPosition_.x, oz = sweepPosition_.z;
    constexpr float kPad = 1e-3f;  // metres round each change, against rounding
    for (const IVisionQueries::ChangeBox& c : changes_) {
        const float x0 = c.x0 - kPad - ox, x1 = c.x1 + kPad - ox, z0 = c.z0 - kPad - oz,
                    z1 = c.z1 + kPad - oz;
        if (!(x0 <= x1 && z0 <= z1)) return false;
        if (x0 <= 0 && x1 >= 0 && z0 <= 0 && z1 >= 0) return false;  // round the eye: every ray
        // Nearest point of the box on the floor plan: rays that end before it do not reach it.
        const float nx = std::max({x0, 0.0f, -x1}), nz = std::max({z0, 0.0f, -z1});
        const float nearest = std::sqrt(nx * nx + nz * nz);
        if (nearest > sweepRange_) continue;
        // The headings it covers, seen from outside it (less than half the circle).
        const float mid = YawOf((x0 + x1) * 0.5f, (z0 + z1) * 0.5f);
        float lo = 0, hi = 0;
        const float xs[2] = {x0, x1}, zs[2] = {z0, z1};
        for (int k = 0; k < 4; ++k) {
            const float d = Wrap180(YawOf(xs[k & 1], zs[k >> 1]) - mid);
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        const float rel = std::fmod(Wrap180(mid - start) + 360.0f, 360.0f);  // [0, 360) from ray 0
        for (const float shift : {-360.0f, 0.0f, 360.0f}) {
            const float a = rel + lo + shift, b = rel + hi + shift;
            if (b < 0 || a > sweepWidth_) continue;
            // One ray more on each side: the rays' own headings are rounded.
            const int i0 = std::max(0, static_cast<int>(std::floor(a / step)) - 1);
            const int i1 = std::min(n, static_cast<int>(std::ceil(b / step)) + 1);
            for (int i = i0; i <= i1; ++i) {
                const auto k = static_cast<std::size_t>(i);
                dirtyGaps_[k] = 1;  // bisection rays may reach farther than either neighbour
                if (nearest <= casts_[k].distance + kPad) dirtyRays_[k] = 1;
            }
            if (i1 + 1 <= n) dirtyGaps_[static_cast<std::size_t>(i1 + 1)] = 1;
        }
    }
    return true;
}

void SectorFOV::DrawFieldOfView() {
    if (meshGenerated && isStatic) return;
    meshGenerated = true;
    int n = RoundToInt(viewWidth * meshResolution);
    if (n < 0 || !(viewWidth > 0)) return;
    // A cone narrower than one ray step is drawn with its two edge rays.
    if (n == 0) n = 1;
    // Room for the largest outline: every ray's end and two edge points in every gap.
    if (const std::size_t most = 3 * static_cast<std::size_t>(n) + 1; viewPoints.capacity() < most) {
        viewPoints.reserve(most);
        localPoints_.reserve(most);
        builtPoints_.reserve(most);
    }

    Transform& t = GetTransform();
    const Vector3 pos = t.Position();
    const Quaternion rot = t.Rotation();
    IVisionQueries* q = lookup_.Of(GetWorld());
    const std::size_t rayCount = static_cast<std::size_t>(n) + 1;
    const bool samePose = hasSweep_ && q == sweepQueries_ && pos == sweepPosition_ && rot == sweepRotation_ &&
                          viewDistance == sweepRange_ && viewWidth == sweepWidth_ && n == sweepRays_ &&
                          edgeResolveIterations == sweepIterations_ &&
                          edgeDistanceThreshold == sweepThreshold_ && obstacleMask == sweepMask_ &&
                          casts_.size() == rayCount;
    lastSweepRays_ = 0;
    bool partial = false;
    if (samePose) {
        if (!q) return;  // nothing to ask: the same sweep
        const std::uint64_t now = q->ChangeSerial();
        if (!q->ChangedSince(sweepSerial_, pos, viewDistance, obstacleMask)) {
            // Nothing the rays can reach has changed: the same sweep, as if cast now.
            sweepSerial_ = now;
            return;
        }
        // Something in reach changed: recast only the rays whose paths it may cross.
        partial =
            q->ChangesSince(sweepSerial_, pos, viewDistance, obstacleMask, changes_) && MarkChangedRays(n);
        if (partial && std::find(dirtyRays_.begin(), dirtyRays_.end(), 1) == dirtyRays_.end() &&
            std::find(dirtyGaps_.begin(), dirtyGaps_.end(), 1) == dirtyGaps_.end()) {
            sweepSerial_ = now;
            return;
        }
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
    if (!(yaw == directionsYaw_ && viewWidth == directionsWidth_ && directions_.size() == rayCount)) {
        directions_.resize(rayCount);
        for (int i = 0; i <= n; ++i)
            directions_[static_cast<std::size_t>(i)] =
                Utils::DirectionFromAngle(yaw - viewWidth * 0.5f + step * static_cast<float>(i), true);
        directionsYaw_ = yaw;
        directionsWidth_ = viewWidth;
    }
    if (!partial) {
        casts_.resize(rayCount);
        edges_.resize(rayCount);
        gapEdges_.assign(rayCount, 0);
    }
    queries_ = q;  // cleared again when the sweep is done
    if (q) q->BeginSweep(pos, viewDistance, obstacleMask);
    for (std::size_t i = 0; i < rayCount; ++i) {
        if (partial && !dirtyRays_[i]) continue;
        const float angle = yaw - viewWidth * 0.5f + step * static_cast<float>(i);
        casts_[i] = ViewCastAlong(angle, directions_[i]);
        ++lastSweepRays_;
    }
    // Each gap between neighbouring rays that disagree gets its edge found; a gap whose rays and
    // bisection rays nothing changed near keeps the edge found before.
    for (std::size_t i = 1; i < rayCount; ++i) {
        const ViewCastInfo &a = casts_[i - 1], &b = casts_[i];
        const bool thresholdExceeded = std::abs(a.distance - b.distance) > edgeDistanceThreshold;
        if (!(a.hit != b.hit || (a.hit && b.hit && thresholdExceeded))) {
            gapEdges_[i] = 0;
            continue;
        }
        if (partial && gapEdges_[i] && !dirtyGaps_[i] && !dirtyRays_[i - 1] && !dirtyRays_[i]) continue;
        edges_[i] = FindEdge(a, b);
        gapEdges_[i] = 1;
    }
    if (q) q->EndSweep();
    queries_ = nullptr;
    viewPoints.clear();
    for (std::size_t i = 0; i < rayCount; ++i) {
        if (gapEdges_[i]) {
            if (edges_[i].pointA != Vector3{0}) viewPoints.push_back(edges_[i].pointA);
            if (edges_[i].pointB != Vector3{0}) viewPoints.push_back(edges_[i].pointB);
        }
        viewPoints.push_back(casts_[i].point);
    }
    oldViewCast = casts_[rayCount - 1];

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
    if (meshBuilds_ == 0) {
        // Room in the mesh for the largest outline the fan can have (every gap between its rays
        // an edge with two points), so that later builds never grow it while the level plays.
        const std::size_t most = viewPoints.capacity() + 1;  // the largest outline and the eye
        vertices_.assign(most, Vector3{0});
        uvs_.assign(most, Vector2{0});
        triangles_.assign((most - 2) * 3, 0);
        viewMesh->SetVertices(vertices_);
        viewMesh->SetUVs(uvs_);
        viewMesh->SetTriangles(triangles_, 0);
        viewMesh->Clear();
    }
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
    IVisionQueries* q = lookup_.Of(GetWorld());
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
            const bool close = toPlayer.x * toPlayer.x + toPlayer.z * toPlayer.z < closeRange * closeRange;
            const float halfAngle = close ? std::max(viewWidth * 0.5f, 90.0f) : viewWidth * 0.5f;
            if (!(AngleBetween(GetTransform().Forward(), flat) < halfAngle)) {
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
