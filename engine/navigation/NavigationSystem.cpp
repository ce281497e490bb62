#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/scene/World.h"

namespace vantora {

// Template and level names of the navigation components (here because this file is linked
// wherever navigation is used).
VANTORA_COMPONENT(NavMeshAgent) {
    f.Field("speed", &NavMeshAgent::speed);
    f.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    f.Field("acceleration", &NavMeshAgent::acceleration);
    f.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    f.Field("baseOffset", &NavMeshAgent::baseOffset);
    f.Field("updateRotation", &NavMeshAgent::updateRotation);
    f.Field("autoBraking", &NavMeshAgent::autoBraking);
    f.Field("areaMask", &NavMeshAgent::areaMask);
}
VANTORA_COMPONENT(NavMeshSurface) {
    f.Field("settings", &NavMeshSurface::settings);
}
VANTORA_COMPONENT(NavMeshObstacle) {
    f.Field("size", &NavMeshObstacle::size);
    f.Field("center", &NavMeshObstacle::center);
    f.Field("gate", &NavMeshObstacle::gate);
    f.Field("closed", &NavMeshObstacle::closed);
}

NavigationSystem& NavigationSystem::Get(World& world) {
    if (auto* s = world.GetSystem<NavigationSystem>()) return *s;
    return world.AddSystem<NavigationSystem>();
}

bool NavigationSystem::BuildNavMesh(std::span<const WallBox> boxes, const NavMeshBuildSettings& settings) {
    boxes_.assign(boxes.begin(), boxes.end());
    settings_ = settings;
    return Rebuild();
}

bool NavigationSystem::Rebuild() {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<NavMeshVolume> live;
    for (Volume& v : volumes_) {
        v.buildIndex = v.live ? static_cast<int>(live.size()) : -1;
        if (v.live) live.push_back(v.volume);
    }
    volumesChanged_ = false;
    std::string error;
    mesh_ = NavMesh::Build(boxes_, settings_, &error, live);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!mesh_) Log::Error("navigation mesh: " + error + " (" + std::to_string(boxes_.size()) + " boxes)");
    return mesh_ != nullptr;
}

int NavigationSystem::AddVolume(const WallBox& box, bool gate, bool closed) {
    volumes_.push_back({NavMeshVolume{box, gate, closed}, true, -1});
    volumesChanged_ = true;
    return static_cast<int>(volumes_.size()) - 1;
}

void NavigationSystem::RemoveVolume(int id) {
    if (id < 0 || id >= static_cast<int>(volumes_.size()) || !volumes_[static_cast<std::size_t>(id)].live)
        return;
    volumes_[static_cast<std::size_t>(id)].live = false;
    volumesChanged_ = true;
}

void NavigationSystem::SetGateClosed(int id, bool closed) {
    if (id < 0 || id >= static_cast<int>(volumes_.size())) return;
    Volume& v = volumes_[static_cast<std::size_t>(id)];
    v.volume.closed = closed;
    if (mesh_ && v.buildIndex >= 0) mesh_->SetGateClosed(v.buildIndex, closed);
}

bool NavigationSystem::GateClosed(int id) const {
    if (id < 0 || id >= static_cast<int>(volumes_.size())) return false;
    const Volume& v = volumes_[static_cast<std::size_t>(id)];
    return v.live && v.volume.gate && v.volume.closed;
}

void NavigationSystem::RebuildIfChanged() {
    // Only a level that built a mesh is rebuilt; volumes added before its build go into that one.
    if (volumesChanged_ && !boxes_.empty()) Rebuild();
}

void NavigationSystem::RequestPath(NavMeshAgent& agent) {
    if (agent.queued_) return;
    agent.queued_ = true;
    if (head_ > 0 && head_ == queue_.size()) queue_.clear(), head_ = 0;
    queue_.emplace_back(&agent);
}

int NavigationSystem::ProcessRequests() {
    using Micro = std::chrono::duration<double, std::micro>;
    const auto t0 = std::chrono::steady_clock::now();
    const double budgetUs = static_cast<double>(budget_.count());
    int done = 0;
    while (head_ < queue_.size()) {
        const double elapsed = Micro(std::chrono::steady_clock::now() - t0).count();
        if (done > 0 && elapsed + pathEstimateUs_ > budgetUs) break;
        NavMeshAgent* agent = queue_[head_].Get();
        queue_[head_].Reset();
        ++head_;
        if (!agent) continue;
        agent->queued_ = false;
        if (!agent->IsActiveAndEnabled() || !mesh_) {
            agent->pathPending_ = false;
            continue;
        }
        const auto p0 = std::chrono::steady_clock::now();
        agent->ComputePath(*mesh_);
        const double took = Micro(std::chrono::steady_clock::now() - p0).count();
        // a path longer than a quarter budget is an outlier (often the process was preempted)
        pathEstimateUs_ = std::max(std::min(took, budgetUs / 4), pathEstimateUs_ * 0.9);
        ++done;
    }
    if (head_ == queue_.size()) queue_.clear(), head_ = 0;
    lastProcessUs_ = Micro(std::chrono::steady_clock::now() - t0).count();
    return done;
}

}  // namespace vantora
