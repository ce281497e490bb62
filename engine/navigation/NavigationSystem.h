#pragma once
// A world's navigation: its mesh and the path request queue. Agents ask for paths; the
// queue answers them at the start of each frame, oldest first, while the next path is
// expected to fit in the frame's budget (at least one per frame, so a lone slow path
// can still cross it), so a burst of requests costs no spike.
//
// Rebuilds after volumes change run on a thread of their own while the old mesh keeps
// answering; the new mesh takes over at the start of the RebuildFrames()-th frame after the
// change was seen (waiting for the build if it is late), so a run plays the same whatever the
// machine's speed. Larger levels take longer to build, so they wait more frames.
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Object.h"
#include "engine/scene/System.h"

namespace vantora {

class World;
class NavMeshAgent;

class NavigationSystem : public System {
  public:
    // The world's navigation system, made and registered on first use.
    static NavigationSystem& Get(World& world);

    // Builds the mesh from a level's floor and walls and the volumes added so far; logs and keeps
    // no mesh on failure.
    bool BuildNavMesh(std::span<const WallBox> boxes, const NavMeshBuildSettings& settings);

    // Frames between seeing a change of the volumes and using the mesh rebuilt for it: at
    // least kRebuildFrames, and one more per kCellsPerFrame cells of the level's grid (a slow
    // phone's build rate with a wide margin).
    static constexpr int kRebuildFrames = 6;
    static constexpr double kCellsPerFrame = 20000;
    int RebuildFrames() const { return rebuildFrames_; }

    ~NavigationSystem() override;
    // Marks a box on the mesh: a gate (a door), walkable only while open, or a solid prop, carved
    // out. Returns its id. Adding or removing a volume once a mesh is built rebuilds the mesh (see
    // above); opening or closing a gate does not.
    int AddVolume(const WallBox& box, bool gate, bool closed = true);
    void RemoveVolume(int id);
    void SetGateClosed(int id, bool closed);
    bool GateClosed(int id) const;
    // Rebuilds now when volumes changed since the last build, after taking any rebuild under
    // way (the frame start does it on the thread).
    void RebuildIfChanged();
    // A rebuild is under way on its thread.
    bool Rebuilding() const { return pending_.valid(); }
    // Puts a mesh in place (a rebuild under way is dropped).
    void SetNavMesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* GetNavMesh() const { return mesh_.get(); }
    // Milliseconds the last BuildNavMesh took.
    double LastBuildMilliseconds() const { return buildMs_; }

    // Path requests answered per frame (at least one). A count, not a time, so that a run plays
    // the same on a loaded machine as on an idle one.
    void SetPathsPerFrame(int paths) { pathsPerFrame_ = std::max(1, paths); }
    // Queues the agent (once; a queued agent keeps its place and gets its latest destination).
    void RequestPath(NavMeshAgent& agent);
    int QueuedRequests() const { return static_cast<int>(queue_.size() - head_); }
    // Answers queued requests, oldest first, up to the frame's count; returns how many.
    int ProcessRequests();
    // Microseconds the last ProcessRequests spent.
    double LastProcessMicroseconds() const { return lastProcessUs_; }

    void PollInput() override {
        StepRebuild();
        ProcessRequests();
    }

  private:
    struct Volume {
        NavMeshVolume volume;
        bool live = false;
        int buildIndex = -1;  // its index in the current mesh's volumes, -1 when not in it
    };
    bool Rebuild();
    // The frame start's share: takes a finished rebuild when its frame has come, and starts the
    // next one when volumes changed.
    void StepRebuild();
    // Waits for the rebuild under way and puts its mesh in place.
    void TakeRebuild();
    // The live volumes, numbered for a build.
    std::vector<NavMeshVolume> LiveVolumes(std::vector<int>& buildIndex) const;
    // Makes `mesh` the mesh, built from the volumes numbered by `buildIndex` (by id).
    bool Adopt(std::unique_ptr<NavMesh> mesh, const std::vector<int>& buildIndex, const std::string& error);

    std::unique_ptr<NavMesh> mesh_;
    std::vector<WallBox> boxes_;  // the level's floor and walls, kept for rebuilds
    NavMeshBuildSettings settings_;
    std::vector<Volume> volumes_;  // by id
    bool volumesChanged_ = false;
    std::vector<Handle<NavMeshAgent>> queue_;
    std::size_t head_ = 0;
    // About a millisecond of paths on this game's levels (10-30 us each).
    int pathsPerFrame_ = 48;
    double buildMs_ = 0;
    // The rebuild under way: its mesh (with the reason when there is none) and the build index
    // of each volume id at its start; the frames left before it takes over.
    struct Built {
        std::unique_ptr<NavMesh> mesh;
        std::string error;
        double ms = 0;
    };
    std::future<Built> pending_;
    std::vector<int> pendingIndex_;
    int pendingFrames_ = 0;
    int rebuildFrames_ = kRebuildFrames;  // for the level's grid, set by BuildNavMesh
    double lastProcessUs_ = 0;
};

}  // namespace vantora
