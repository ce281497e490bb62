/*
 * Owns a world's navigation mesh, the volumes marked on it and the queue of agents waiting for
 * paths. BuildNavMesh builds at once from the level's boxes; later volume changes only set
 * volumesChanged_, and StepRebuild then builds from copies in the background and swaps the result
 * in after a fixed number of frames. Each frame StepRebuild runs before ProcessRequests, so paths
 * are answered on the newest mesh. A volume's id is its index in volumes_, while buildIndex is its
 * index in the current mesh, and Adopt brings the two together.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    // The grid's cells over the level's floor plan (turned boxes by their widest reach).
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    for (const WallBox& b : boxes_) {
        // Half extents 3 and 4 on a turned box reach 5 along both axes, whatever the yaw, so the
        // area may come out too large but not too small.
        const float r = b.yaw == 0.0f ? 0.0f : glm::length(Vector2(b.halfExtents.x, b.halfExtents.z));
        const float ex = b.yaw == 0.0f ? std::abs(b.halfExtents.x) : r;
        const float ez = b.yaw == 0.0f ? std::abs(b.halfExtents.z) : r;
        x0 = std::min(x0, b.center.x - ex), x1 = std::max(x1, b.center.x + ex);
        z0 = std::min(z0, b.center.z - ez), z1 = std::max(z1, b.center.z + ez);
    }
    const double cell = std::max(settings.cellSize, 0.01f);
    const double cells = boxes_.empty() ? 0.0 : (x1 - x0) / cell * ((z1 - z0) / cell);
    // A floor of 100 by 50 m with 0.25 m cells has 400 * 200 = 80000 cells, which adds 4 frames to
    // the base of 6.
    rebuildFrames_ = kRebuildFrames + static_cast<int>(cells / kCellsPerFrame);
    return Rebuild();
}

NavigationSystem::~NavigationSystem() {
    if (pending_.valid()) pending_.wait();  // the thread reads nothing of ours, but let it end
}

// Removed volumes leave gaps in the ids but not in the build: live, removed, live gives the build
// indices 0, -1, 1.
std::vector<NavMeshVolume> NavigationSystem::LiveVolumes(std::vector<int>& buildIndex) const {
    std::vector<NavMeshVolume> live;
    buildIndex.assign(volumes_.size(), -1);
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        if (!volumes_[i].live) continue;
        buildIndex[i] = static_cast<int>(live.size());
        live.push_back(volumes_[i].volume);
    }
    return live;
}

bool NavigationSystem::Adopt(std::unique_ptr<NavMesh> mesh, const std::vector<int>& buildIndex,
                             const std::string& error) {
    // A null mesh replaces the old one as well, so after a failed build there is none.
    mesh_ = std::move(mesh);
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        Volume& v = volumes_[i];
        // Volumes added after the build started have ids beyond buildIndex, and ones removed since
        // are no longer live; neither may address the new mesh.
        v.buildIndex = i < buildIndex.size() && v.live ? buildIndex[i] : -1;
        // A gate opened or closed while the mesh was being built.
        if (mesh_ && v.buildIndex >= 0 && v.volume.gate) mesh_->SetGateClosed(v.buildIndex, v.volume.closed);
    }
    if (!mesh_) Log::Error("navigation mesh: " + error + " (" + std::to_string(boxes_.size()) + " boxes)");
    return mesh_ != nullptr;
}

bool NavigationSystem::Rebuild() {
    if (pending_.valid()) pending_.wait(), pending_ = {};  // overtaken by this build
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<int> index;
    const std::vector<NavMeshVolume> live = LiveVolumes(index);
    // Cleared because the list just taken holds every change so far.
    volumesChanged_ = false;
    std::string error;
    auto mesh = NavMesh::Build(boxes_, settings_, &error, live);
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return Adopt(std::move(mesh), index, error);
}

void NavigationSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
    if (pending_.valid()) pending_.wait(), pending_ = {};
    mesh_ = std::move(mesh);
}

void NavigationSystem::StepRebuild() {
    // Taking comes before starting, so a change made during one rebuild can start the next in the
    // same frame that one is taken. Until then volumesChanged_ stays set.
    if (pending_.valid() && --pendingFrames_ <= 0) TakeRebuild();
    // Only a level that built a mesh is rebuilt; volumes added before its build go into that one.
    if (pending_.valid() || !volumesChanged_ || boxes_.empty()) return;
    volumesChanged_ = false;
    pendingFrames_ = rebuildFrames_;
    // The thread gets copies: the level and volumes may change while it builds.
    auto work = [boxes = boxes_, settings = settings_, live = LiveVolumes(pendingIndex_)] {
        Built b;
        const auto t0 = std::chrono::steady_clock::now();
        b.mesh = NavMesh::Build(boxes, settings, &b.error, live);
        b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return b;
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    pending_ = std::async(std::launch::deferred, std::move(work));  // built when taken
#else
    pending_ = std::async(std::launch::async, std::move(work));
#endif
}

void NavigationSystem::TakeRebuild() {
    if (!pending_.valid()) return;
    // Blocks until the build is done and leaves pending_ invalid, which ends the rebuild for
    // Rebuilding().
    Built b = pending_.get();
    buildMs_ = b.ms;
    Adopt(std::move(b.mesh), pendingIndex_, b.error);
}

int NavigationSystem::AddVolume(const WallBox& box, bool gate, bool closed) {
    // Entries are never erased, so an id stays valid and is not given out again.
    volumes_.push_back({NavMeshVolume{box, gate, closed}, true, -1});
    volumesChanged_ = true;
    return static_cast<int>(volumes_.size()) - 1;
}

void NavigationSystem::RemoveVolume(int id) {
    // Removing a volume twice is ignored and causes no second rebuild.
    if (id < 0 || id >= static_cast<int>(volumes_.size()) || !volumes_[static_cast<std::size_t>(id)].live)
        return;
    volumes_[static_cast<std::size_t>(id)].live = false;
    volumesChanged_ = true;
}

void NavigationSystem::SetGateClosed(int id, bool closed) {
    if (id < 0 || id >= static_cast<int>(volumes_.size())) return;
    Volume& v = volumes_[static_cast<std::size_t>(id)];
    // Recorded even when the current mesh lacks the volume, so that a later build or Adopt applies
    // it.
    v.volume.closed = closed;
    if (mesh_ && v.buildIndex >= 0) mesh_->SetGateClosed(v.buildIndex, closed);
}

bool NavigationSystem::GateClosed(int id) const {
    if (id < 0 || id >= static_cast<int>(volumes_.size())) return false;
    const Volume& v = volumes_[static_cast<std::size_t>(id)];
    // Unknown ids, removed volumes and solid props all read as not closed.
    return v.live && v.volume.gate && v.volume.closed;
}

void NavigationSystem::RebuildIfChanged() {
    // Starting a rebuild cleared volumesChanged_, so without taking it first this could return
    // with the old mesh still in place.
    TakeRebuild();
    // Only a level that built a mesh is rebuilt; volumes added before its build go into that one.
    if (volumesChanged_ && !boxes_.empty()) Rebuild();
}

void NavigationSystem::RequestPath(NavMeshAgent& agent) {
    // One entry is enough, since ComputePath reads the destination when its turn comes.
    if (agent.queued_) return;
    agent.queued_ = true;
    if (head_ > 0 && head_ == queue_.size()) queue_.clear(), head_ = 0;
    queue_.emplace_back(&agent);
}

int NavigationSystem::ProcessRequests() {
    using Micro = std::chrono::duration<double, std::micro>;
    const auto t0 = std::chrono::steady_clock::now();
    int done = 0;
    // Only computed paths count toward the limit: 100 valid requests at 48 per frame take three
    // frames, 48, 48 and 4.
    while (head_ < queue_.size() && done < pathsPerFrame_) {
        NavMeshAgent* agent = queue_[head_].Get();
        queue_[head_].Reset();
        ++head_;
        if (!agent) continue;
        // Cleared before the request is answered or dropped, so the agent can queue again.
        agent->queued_ = false;
        if (!agent->IsActiveAndEnabled() || !mesh_) {
            // The request is dropped, not retried: the agent needs a new SetDestination to get a
            // path.
            agent->pathPending_ = false;
            continue;
        }
        agent->ComputePath(*mesh_);
        ++done;
    }
    // Answered entries are passed by head_ rather than erased from the front, which would shift
    // the rest; the storage is reused once all are answered.
    if (head_ == queue_.size()) queue_.clear(), head_ = 0;
    lastProcessUs_ = Micro(std::chrono::steady_clock::now() - t0).count();
    return done;
}

}  // namespace vantora
