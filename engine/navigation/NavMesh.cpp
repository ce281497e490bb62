/*
 * Turns boxes into a single-tile Detour mesh and answers nearest-point and path queries on it.
 * Build takes the boxes through Recast's stages in a fixed order: height field, compact field,
 * carving and erosion, gate marks, regions, contours, polygons and detail, then Detour data; a
 * failing stage gives back null. Gates are ordinary floor polygons that can carry an extra flag
 * bit. SetGateClosed flips that bit, and the filter used by Sample and FindPath skips polygons
 * that have it, so doors change without a rebuild. Gates are addressed by their index in the
 * volumes given to Build.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
constexpr float kFindExtents[3] = {2.0f, 4.0f, 2.0f};  // start/end projection box (half sizes)
constexpr unsigned short kWalkFlag = 1;                // area 0, the walkable floor
// The top bit of Detour's 16 polygon flags, kept apart from the area bits by Filter's 0x7FFF mask.
constexpr unsigned short kClosedFlag = 0x8000;         // a closed gate's polygon

struct Freer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Freer>;
}  // namespace

struct NavMesh::Impl {
    // Declared before the query, which keeps a pointer to the mesh: members are destroyed in
    // reverse order, so the query goes first.
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    mutable dtPolyRef polys[kMaxPathPolys];
    mutable float straight[kMaxCorners * 3];
    mutable unsigned char straightFlags[kMaxCorners];
    mutable dtPolyRef straightRefs[kMaxCorners];
    int polyCount = 0;
    // Per volume of the build: the polygons of its gate (empty for carved volumes), and whether
    // the gate is closed.
    std::vector<std::vector<dtPolyRef>> gatePolys;
    std::vector<bool> gateClosed;

    // A polygon passes when it shares a flag with the mask and lacks the closed flag. Mask -1
    // becomes 0x7FFF; a closed gate with flags 0x8001 matches bit 0 but is still excluded. Mask 0
    // matches nothing.
    static dtQueryFilter Filter(int areaMask) {
        dtQueryFilter f;
        f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0x7FFF));
        f.setExcludeFlags(kClosedFlag);
        return f;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const {
    return impl_->polyCount;
}

namespace {
// The four floor corners of a volume's box, for Recast's convex-area marking.
std::array<float, 12> Corners(const WallBox& b) {
    const Quaternion q = QuaternionFromYaw(b.yaw);
    std::array<float, 12> out{};
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const Vector3 w = b.center + q * Vector3{sx[k] * b.halfExtents.x, 0.0f, sz[k] * b.halfExtents.z};
        out[static_cast<std::size_t>(k * 3)] = w.x;
        out[static_cast<std::size_t>(k * 3 + 1)] = w.y;
        out[static_cast<std::size_t>(k * 3 + 2)] = w.z;
    }
    return out;
}

void MarkVolume(rcContext& ctx, const WallBox& b, unsigned char area, rcCompactHeightfield& chf) {
    // Recast takes the outline from x and z and the height from the range beside it, so the box
    // has to span the floor's height to mark it. Spans already unwalkable stay so.
    const std::array<float, 12> c = Corners(b);
    const float h = std::abs(b.halfExtents.y);
    rcMarkConvexPolyArea(&ctx, c.data(), 4, b.center.y - h, b.center.y + h, area, chf);
}
}  // namespace

std::unique_ptr<NavMesh> NavMesh::Build(std::span<const WallBox> boxes, const NavMeshBuildSettings& s,
                                        std::string* error, std::span<const NavMeshVolume> volumes) {
    auto fail = [&](const char* why) -> std::unique_ptr<NavMesh> {
        if (error) *error = why;
        return nullptr;
    };
    if (boxes.empty()) return fail("no floor or walls");
    // Triangles of every box; only upward faces of low boxes may be walkable. Unturned boxes
    // skip the triangles: their spans are written straight into the height field, which
    // costs a fraction of rasterizing level-sized triangles cell by cell.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<const WallBox*> floors;  // unturned boxes, floors and walls
    // Found in a pass of its own, since whether a box is floor depends on all the others: with
    // tops at 0, 0.2 and 3 and a climb of 0.3, the first two are walkable and the third is not.
    float lowestTop = 1e30f;
    for (const WallBox& b : boxes) lowestTop = std::min(lowestTop, b.center.y + std::abs(b.halfExtents.y));
    for (const WallBox& b : boxes) {
        const Quaternion q = QuaternionFromYaw(b.yaw);
        const int base = static_cast<int>(verts.size() / 3);
        // Bit 0 of k picks the x side, bit 1 the y side and bit 2 the z side, so the top face is
        // 2, 3, 6, 7. Unturned boxes add their corners too, because the grid bounds are taken from
        // this list.
        for (int k = 0; k < 8; ++k) {
            const Vector3 l{(k & 1) ? b.halfExtents.x : -b.halfExtents.x,
                            (k & 2) ? b.halfExtents.y : -b.halfExtents.y,
                            (k & 4) ? b.halfExtents.z : -b.halfExtents.z};
            const Vector3 w = b.center + q * l;
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        const bool low = b.center.y + std::abs(b.halfExtents.y) <= lowestTop + s.agentMaxClimb;
        if (b.yaw == 0.0f) {
            floors.push_back(&b);
            continue;
        }
        // Counter-clockwise seen from outside in Recast's frame (top face first). Bottom
        // faces (the last) lie under the floor and are skipped.
        static const int faces[5][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}};
        for (int f = 0; f < 5; ++f) {
            const int* v = faces[f];
            tris.insert(tris.end(),
                        {base + v[0], base + v[1], base + v[2], base + v[0], base + v[2], base + v[3]});
            const unsigned char area = (f == 0 && low) ? RC_WALKABLE_AREA : RC_NULL_AREA;
            areas.insert(areas.end(), {area, area});
        }
    }
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent: height and radius up, climb down. With 0.1 cells, a height of
    // 1.75 becomes 18, a climb of 0.35 becomes 3 and a radius of 0.35 becomes 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit per polygon; a larger value makes dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not make the height field");
    if (nt > 0 && !rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                        cfg.walkableClimb))
        return fail("could not rasterize the level");
    for (const WallBox* b : floors) {
        // A floor fills the cells whose centres it covers; a wall every cell it touches, so
        // a wall thinner than a cell still blocks.
        const Vector3 h = glm::abs(b->halfExtents);
        const bool low = b->center.y + h.y <= lowestTop + s.agentMaxClimb;
        // Half a cell in from each side turns "touched" into "centre covered". With cells of 1 and
        // origin 0, a box from 0.4 to 3.4 fills cells 0 to 2 as a floor (0.9 and 2.9) and 0 to 3
        // as a wall.
        const float inset = low ? cfg.cs * 0.5f : 0.0f;
        const auto cellOf = [&](float v, float origin) {
            return static_cast<int>(std::floor((v - origin) / cfg.cs));
        };
        // Clamped because a box on the far bound can work out to index width or height, one past
        // the grid.
        const int x0 = std::max(0, cellOf(b->center.x - h.x + inset, cfg.bmin[0]));
        const int x1 = std::min(cfg.width - 1, cellOf(b->center.x + h.x - inset, cfg.bmin[0]));
        const int z0 = std::max(0, cellOf(b->center.z - h.z + inset, cfg.bmin[2]));
        const int z1 = std::min(cfg.height - 1, cellOf(b->center.z + h.z - inset, cfg.bmin[2]));
        const unsigned char area = low ? RC_WALKABLE_AREA : RC_NULL_AREA;
        const auto level = [&](float y, bool up) {
            const float v = (y - cfg.bmin[1]) / cfg.ch;
            return static_cast<unsigned short>(
                std::clamp(up ? std::ceil(v) : std::floor(v), 0.0f, static_cast<float>(RC_SPAN_MAX_HEIGHT)));
        };
        // Bottom rounds down and top rounds up, so a span is no thinner than its box: from 0.6 to
        // 1.2 above the bound, with cells 0.5 high, it runs from 1 to 3.
        const unsigned short smin = level(b->center.y - h.y, false), smax = level(b->center.y + h.y, true);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (!rcAddSpan(&ctx, *solid, x, z, smin, smax, area, cfg.walkableClimb))
                    return fail("could not add floor spans");
    }
    // Makes a low obstacle walkable when its top is within the climb of the floor under it. The
    // headroom filter comes after, so it also tests the spans made walkable here.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // No ledge filter: floors end in walls or open edges, and erosion keeps agents off both.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not compact the height field");
    solid.reset();
    // Solid props are cut out before the erosion, so agents keep their radius clear of them too.
    for (const NavMeshVolume& v : volumes)
        if (!v.gate) MarkVolume(ctx, v.box, RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("could not erode by the agent radius");
    // Gates get an area of their own (1 + gate number), which keeps their polygons apart.
    std::vector<int> gateOfArea(kMaxGates + 1, -1);
    {
        // Gate marks cover the floor left by the erosion, so a gate in an opening narrower than
        // the agent may get no polygons. Areas 1 to 62 are free for this: 0 is Recast's null area
        // and 63 its walkable one, which is why kMaxGates can't go higher.
        int gates = 0;
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            if (!volumes[i].gate || gates >= kMaxGates) continue;
            ++gates;
            // Maps back from area to volume: for volumes prop, gate, prop, gate it holds 1 at area
            // 1 and 3 at area 2.
            gateOfArea[static_cast<std::size_t>(gates)] = static_cast<int>(i);
            MarkVolume(ctx, volumes[i].box, static_cast<unsigned char>(gates), *chf);
        }
    }
    // Monotone partitioning: no distance field or watershed, a third of the build saved; its
    // longer polygons make no difference to straight paths on open floors.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");
    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("could not trace contours");
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("could not build polygons");
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail mesh");
    if (pmesh->npolys == 0) return fail("nothing walkable");
    // Collected before the areas are reset to 0 in the loop, after which a gate's polygons can't
    // be told from the floor by area.
    std::vector<std::vector<int>> gatePolyIndices(volumes.size());
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Walkable floor, gates included, becomes area 0; its flag bit is the area's mask bit,
        // and a closed gate's polygons carry the closed flag as well.
        const unsigned char a = pmesh->areas[i];
        unsigned short flags = kWalkFlag;
        if (a >= 1 && a <= kMaxGates && gateOfArea[a] >= 0) {
            const std::size_t v = static_cast<std::size_t>(gateOfArea[a]);
            gatePolyIndices[v].push_back(i);
            if (volumes[v].closed) flags |= kClosedFlag;
            pmesh->areas[i] = 0;
        } else {
            pmesh->areas[i] = a == RC_WALKABLE_AREA ? 0 : a;
            flags = static_cast<unsigned short>(1u << pmesh->areas[i]);
        }
        pmesh->flags[i] = flags;
    }
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not make the Detour mesh data");
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = s;
    nav->impl_->mesh.reset(dtAllocNavMesh());
    // DT_TILE_FREE_DATA hands the buffer to the mesh when init succeeds; until then it belongs to
    // this function and has to be freed on failure.
    if (!nav->impl_->mesh || dtStatusFailed(nav->impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("could not start the Detour mesh");
    }
    nav->impl_->query.reset(dtAllocNavMeshQuery());
    // 2048 search nodes bound one path search; a search that runs out returns the best route so
    // far, which FindPath reports as partial.
    if (!nav->impl_->query || dtStatusFailed(nav->impl_->query->init(nav->impl_->mesh.get(), 2048)))
        return fail("could not start the Detour query");
    nav->impl_->polyCount = pmesh->npolys;
    nav->impl_->gatePolys.resize(volumes.size());
    nav->impl_->gateClosed.resize(volumes.size(), false);
    // The mesh is one tile at 0, 0, 0 and Detour keeps the polygons in input order, so a reference
    // is the tile's base with the polygon index in its low bits.
    if (const dtMeshTile* tile = nav->impl_->mesh->getTileAt(0, 0, 0)) {
        const dtPolyRef base = nav->impl_->mesh->getPolyRefBase(tile);
        for (std::size_t v = 0; v < volumes.size(); ++v) {
            for (int i : gatePolyIndices[v])
                nav->impl_->gatePolys[v].push_back(base | static_cast<dtPolyRef>(i));
            nav->impl_->gateClosed[v] = volumes[v].gate && volumes[v].closed;
        }
    }
    return nav;
}

void NavMesh::SetGateClosed(int volumeIndex, bool closed) {
    Impl& m = *impl_;
    if (volumeIndex < 0 || volumeIndex >= static_cast<int>(m.gatePolys.size())) return;
    const std::size_t v = static_cast<std::size_t>(volumeIndex);
    m.gateClosed[v] = closed;
    // Just the closed bit changes, and the next query sees it. Corners returned earlier are not
    // revisited, so a path already handed out may still cross the gate.
    for (dtPolyRef ref : m.gatePolys[v]) {
        unsigned short flags = 0;
        if (dtStatusFailed(m.mesh->getPolyFlags(ref, &flags))) continue;
        flags = closed ? static_cast<unsigned short>(flags | kClosedFlag)
                       : static_cast<unsigned short>(flags & ~kClosedFlag);
        m.mesh->setPolyFlags(ref, flags);
    }
}

bool NavMesh::GateClosed(int volumeIndex) const {
    const Impl& m = *impl_;
    return volumeIndex >= 0 && volumeIndex < static_cast<int>(m.gateClosed.size()) &&
           m.gateClosed[static_cast<std::size_t>(volumeIndex)];
}

int NavMesh::GatePolygonCount(int volumeIndex) const {
    const Impl& m = *impl_;
    if (volumeIndex < 0 || volumeIndex >= static_cast<int>(m.gatePolys.size())) return 0;
    return static_cast<int>(m.gatePolys[static_cast<std::size_t>(volumeIndex)].size());
}

std::optional<NavMeshHit> NavMesh::Sample(const Vector3& source, float maxDistance, int areaMask) const {
    // Written as a negation so that NaN is refused as well.
    if (!(maxDistance >= 0)) return std::nullopt;
    const dtQueryFilter filter = Impl::Filter(areaMask);
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    const float c[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float p[3];
    // Detour reports success with reference 0 when the search box holds no matching polygon, so
    // both are tested.
    if (dtStatusFailed(impl_->query->findNearestPoly(c, ext, &filter, &ref, p)) || ref == 0)
        return std::nullopt;
    const Vector3 pos{p[0], p[1], p[2]};
    const float d = glm::length(pos - source);
    // The search box reaches further at its corners than maxDistance: with 1, a point off by 0.8
    // in x and z is inside the box but 1.13 away.
    if (d > maxDistance) return std::nullopt;
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    return NavMeshHit{pos, d, 1 << area};
}

NavMeshPathStatus NavMesh::FindPath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners,
                                    int areaMask) const {
    corners.clear();
    Impl& m = *impl_;
    const dtQueryFilter filter = Impl::Filter(areaMask);
    const float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
    dtPolyRef startRef = 0, endRef = 0;
    float sp[3], ep[3];
    // The refs start at 0 and stay so when nothing is in reach, which stands in for a status
    // check. A point in a closed gate is projected to open floor nearby, as the filter hides the
    // gate.
    m.query->findNearestPoly(s, kFindExtents, &filter, &startRef, sp);
    m.query->findNearestPoly(e, kFindExtents, &filter, &endRef, ep);
    if (!startRef || !endRef) return NavMeshPathStatus::PathInvalid;
    int n = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, sp, ep, &filter, m.polys, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return NavMeshPathStatus::PathInvalid;
    // When the goal can't be reached, Detour returns the route to the polygon it found nearest to
    // it, so a last polygon other than endRef marks the path as partial.
    bool partial = m.polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    float target[3] = {ep[0], ep[1], ep[2]};
    // The straight path must end inside the polygon corridor, so the goal is moved to the closest
    // point of the last polygon.
    if (m.polys[n - 1] != endRef) m.query->closestPointOnPoly(m.polys[n - 1], ep, target, nullptr);
    int count = 0;
    m.query->findStraightPath(sp, target, m.polys, n, m.straight, m.straightFlags, m.straightRefs, &count,
                              kMaxCorners);
    for (int i = 0; i < count; ++i)
        corners.push_back({m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]});
    return partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vector3& source, float maxDistance, int areaMask) {
    // A missing world, system or mesh ends as nullopt, the same answer as no floor in range.
    World* w = World::Current();
    NavigationSystem* nav = w ? w->GetSystem<NavigationSystem>() : nullptr;
    const NavMesh* mesh = nav ? nav->GetNavMesh() : nullptr;
    return mesh ? mesh->Sample(source, maxDistance, areaMask) : std::nullopt;
}

}  // namespace vantora
