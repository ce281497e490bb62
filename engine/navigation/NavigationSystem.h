#pragma once
// A world's navigation: its mesh and the path request queue. Agents ask for paths; the
// queue answers them at the start of each frame, oldest first, while the next path is
// expected to fit in the frame's budget (at least one per frame, so a lone slow path
// can still cross it), so a burst of requests costs no spike.
#include <chrono>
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

    // Marks a box on the mesh: a gate (a door), walkable only while open, or a solid prop, carved
    // out. Returns its id. Adding or removing a volume once a mesh is built rebuilds the mesh at the
    // start of the next frame; opening or closing a gate does not.
    int AddVolume(const WallBox& box, bool gate, bool closed = true);
    void RemoveVolume(int id);
    void SetGateClosed(int id, bool closed);
    bool GateClosed(int id) const;
    // Rebuilds now when volumes changed since the last build (the frame start does it anyway).
    void RebuildIfChanged();
    void SetNavMesh(std::unique_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }
    const NavMesh* GetNavMesh() const { return mesh_.get(); }
    // Milliseconds the last BuildNavMesh took.
    double LastBuildMilliseconds() const { return buildMs_; }

    // Time per frame spent on path requests.
    void SetPathBudget(std::chrono::microseconds budget) { budget_ = budget; }
    // Queues the agent (once; a queued agent keeps its place and gets its latest destination).
    void RequestPath(NavMeshAgent& agent);
    int QueuedRequests() const { return static_cast<int>(queue_.size() - head_); }
    // Answers queued requests until the budget is spent; returns how many were answered.
    int ProcessRequests();
    // Microseconds the last ProcessRequests spent.
    double LastProcessMicroseconds() const { return lastProcessUs_; }

    void PollInput() override {
        RebuildIfChanged();
        ProcessRequests();
    }

  private:
    struct Volume {
        NavMeshVolume volume;
        bool live = false;
        int buildIndex = -1;  // its index in the current mesh's volumes, -1 when not in it
    };
    bool Rebuild();

    std::unique_ptr<NavMesh> mesh_;
    std::vector<WallBox> boxes_;  // the level's floor and walls, kept for rebuilds
    NavMeshBuildSettings settings_;
    std::vector<Volume> volumes_;  // by id
    bool volumesChanged_ = false;
    std::vector<Handle<NavMeshAgent>> queue_;
    std::size_t head_ = 0;
    std::chrono::microseconds budget_{1000};
    double buildMs_ = 0;
    double lastProcessUs_ = 0;
    double pathEstimateUs_ =
        50;  // a recent path's cost, decaying: no path starts that would cross the budget
};

}  // namespace vantora
