#include "engine/navigation/NavigationSystem.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/World.h"

namespace vantora {

NavigationSystem& NavigationSystem::Get(World& world) {
    if (auto* s = world.GetSystem<NavigationSystem>()) return *s;
    return world.AddSystem<NavigationSystem>();
}

bool NavigationSystem::BuildNavMesh(std::span<const WallBox> boxes, const NavMeshBuildSettings& settings) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    mesh_ = NavMesh::Build(boxes, settings, &error);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!mesh_) Log::Error("navigation mesh: " + error + " (" + std::to_string(boxes.size()) + " boxes)");
    return mesh_ != nullptr;
}

void NavigationSystem::RequestPath(NavMeshAgent& agent) {
    if (agent.queued_) return;
    agent.queued_ = true;
    if (head_ > 0 && head_ == queue_.size()) queue_.clear(), head_ = 0;
    queue_.emplace_back(&agent);
}

int NavigationSystem::ProcessRequests() {
    const auto t0 = std::chrono::steady_clock::now();
    int done = 0;
    while (head_ < queue_.size()) {
        NavMeshAgent* agent = queue_[head_].Get();
        queue_[head_].Reset();
        ++head_;
        if (!agent) continue;
        agent->queued_ = false;
        if (!agent->IsActiveAndEnabled() || !mesh_) {
            agent->pathPending_ = false;
            continue;
        }
        agent->ComputePath(*mesh_);
        ++done;
        if (std::chrono::steady_clock::now() - t0 >= budget_) break;
    }
    if (head_ == queue_.size()) queue_.clear(), head_ = 0;
    lastProcessUs_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    return done;
}

}  // namespace vantora
