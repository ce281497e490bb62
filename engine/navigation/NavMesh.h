#pragma once
// A navigation mesh built with Recast from a level's floor and walls (upright boxes), and
// Detour queries on it. Detour stays behind a pimpl. Polygons of the walkable floor are in
// area 0, so area mask 1 (bit 0) selects them. Queries share scratch buffers: main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/StaticWallIndex.h"

namespace vantora {

struct NavMeshBuildSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.1f;        // horizontal voxel edge
    float cellHeight = 0.1f;
    // Field names for templates and levels.
    template <typename F>
    static void DescribeFields(F& f) {
        f.Field("agentRadius", &NavMeshBuildSettings::agentRadius);
        f.Field("agentHeight", &NavMeshBuildSettings::agentHeight);
        f.Field("agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb);
        f.Field("agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope);
        f.Field("cellSize", &NavMeshBuildSettings::cellSize);
        f.Field("cellHeight", &NavMeshBuildSettings::cellHeight);
    }
};

// A box marked on the mesh as it is built (upright, turned by its yaw like a wall box).
struct NavMeshVolume {
    WallBox box;
    // A gate (a door) stays walkable in polygons of its own, which can be closed and opened later;
    // any other volume (a solid prop) is carved out, with the agents' clearance around it.
    bool gate = false;
    bool closed = true;  // a gate's state when the mesh is built
};

// Nearest walkable point found by a sample.
struct NavMeshHit {
    Vector3 position{0};
    float distance = 0;
    int mask = 0;  // area mask of the polygon found
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMesh {
  public:
    static constexpr int kAllAreas = -1;

    ~NavMesh();
    // Builds from boxes in world coordinates. Only the tops of boxes no higher than the
    // agent's climb above the lowest top are walkable (wall tops are not). Null, with the
    // reason in `error`, when nothing walkable comes out.
    // `volumes` are carved out or made gates; at most kMaxGates gates (later ones are ignored).
    static std::unique_ptr<NavMesh> Build(std::span<const WallBox> boxes,
                                          const NavMeshBuildSettings& settings, std::string* error = nullptr,
                                          std::span<const NavMeshVolume> volumes = {});
    static constexpr int kMaxGates = 62;

    // Closes or opens the gate made from volume `volumeIndex` of the build: no path crosses a
    // closed gate's polygons. Nothing for a volume that is no gate.
    void SetGateClosed(int volumeIndex, bool closed);
    bool GateClosed(int volumeIndex) const;
    // Polygons the gate made from volume `volumeIndex` holds (0 when it covered no floor).
    int GatePolygonCount(int volumeIndex) const;

    // Nearest point on the mesh within `maxDistance` (straight distance) of `source`, on
    // polygons whose area is in `areaMask`.
    std::optional<NavMeshHit> Sample(const Vector3& source, float maxDistance,
                                     int areaMask = kAllAreas) const;
    // Corner points of the straight path from `start` to `end` (both projected onto the
    // mesh first), into `corners` (cleared first). A partial path ends at the reachable
    // point nearest to `end`.
    NavMeshPathStatus FindPath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners,
                               int areaMask = kAllAreas) const;

    const NavMeshBuildSettings& Settings() const { return settings_; }
    int PolygonCount() const;

    // The current world's navigation mesh: nearest walkable point (nullopt when none or no mesh).
    static std::optional<NavMeshHit> SamplePosition(const Vector3& source, float maxDistance, int areaMask);

  private:
    NavMesh();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavMeshBuildSettings settings_;
};

}  // namespace vantora
