/*
 * Queues content requests as pairs of closures, one to run and one to drop, and settles each in
 * PollInput or, for a requester already destroyed, at once. The closures and the returned
 * AssetRequest share one state object, so the outcome stays readable after the queue entry is
 * gone, and a caller may discard its request without cancelling the work. Loading itself is
 * synchronous, inside the pump.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/AssetPaths.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {
AssetSystem* gInstance = nullptr;

std::filesystem::path RootOrDefault(std::filesystem::path root) {
    return root.empty() ? AssetPaths::FindRoot() : root;
}

bool Alive(const std::weak_ptr<Object>& o) {
    auto p = o.lock();
    return p && !p->IsDestroyed();
}
}  // namespace

AssetSystem::AssetSystem(World& world, std::filesystem::path root)
    : world_(&world), database_(RootOrDefault(std::move(root))), previous_(gInstance) {
    gInstance = this;
}

AssetSystem::~AssetSystem() {
    // Only the current system hands back to its predecessor; destroying an older one leaves the
    // newer one current.
    if (gInstance == this) gInstance = previous_;
}

AssetSystem* AssetSystem::Instance() {
    return gInstance;
}

void AssetSystem::Enqueue(Object* requester, std::function<void()> run, std::function<void()> drop) {
    Pending p;
    // An absent requester and an expired one both give an empty weak pointer, so this flag tells
    // them apart.
    p.hasRequester = requester != nullptr;
    if (requester) p.requester = requester->weak_from_this();
    p.run = std::move(run);
    p.drop = std::move(drop);
    // Drops inside the request call itself, so the caller gets back a request that is already
    // done.
    if (requester && requester->IsDestroyed()) {
        p.drop();
        return;
    }
    pending_.push_back(std::move(p));
}

void AssetSystem::Post(Object* requester, std::function<void()> work, std::function<void()> dropped) {
    // Calling an empty std::function throws, and drop is called without a check.
    if (!dropped) dropped = [] {};
    Enqueue(requester, std::move(work), std::move(dropped));
}

void AssetSystem::PollInput() {
    // Only what was queued before this pump; requests made by callbacks wait for the next frame.
    running_.swap(pending_);
    // The check comes right before each run, so a callback that destroys the requester of a later
    // entry still gets that entry dropped. New requests go to pending_, which keeps this loop's
    // iterators valid.
    for (auto& p : running_) {
        if (p.hasRequester && !Alive(p.requester)) {
            p.drop();
            continue;
        }
        p.run();
    }
    running_.clear();
}

AssetRequest<Handle<GameObject>> AssetSystem::Instantiate(std::string address, Transform* parent,
                                                          Object* requester,
                                                          std::function<void(GameObject&)> done) {
    auto s = std::make_shared<detail::RequestState<Handle<GameObject>>>();
    // Held as a handle because the parent may die before the pump; hasParent keeps a lost parent
    // from being taken for a request to build a root.
    Handle<GameObject> parentHandle(parent ? &parent->GetGameObject() : nullptr);
    const bool hasParent = parent != nullptr;
    Enqueue(
        requester,
        [this, s, parentHandle, hasParent, address = std::move(address), done = std::move(done)] {
            // Set before the work so that early returns and the done callback both see a finished
            // request.
            s->done = true;
            if (hasParent && !parentHandle) {
                s->dropped = true;
                s->error = "dropped: the parent was destroyed";
                return;
            }
            Transform* p = hasParent ? &parentHandle->GetTransform() : nullptr;
            GameObject* g = database_.Instantiate(address, p, *world_);
            if (!g) {
                s->error = "cannot instantiate '" + address + "'";
                return;
            }
            s->result = Handle<GameObject>(g);
            if (done) done(*g);
        },
        [s] { s->done = s->dropped = true, s->error = "dropped: the requester was destroyed"; });
    return AssetRequest<Handle<GameObject>>(s);
}

AssetRequest<Handle<LevelData>> AssetSystem::LoadScene(std::string address,
                                                       std::function<void(LevelData&)> onLoaded,
                                                       Object* requester) {
    auto s = std::make_shared<detail::RequestState<Handle<LevelData>>>();
    Enqueue(
        requester,
        [this, s, address = std::move(address), onLoaded = std::move(onLoaded)] {
            s->done = true;
            // Replaces the scene in the middle of the pump, so later entries whose requester is
            // destroyed by it are dropped.
            LevelData* level = database_.LoadScene(address, *world_);
            if (!level) {
                s->error = "cannot load scene '" + address + "'";
                return;
            }
            s->result = Handle<LevelData>(level);
            if (onLoaded) onLoaded(*level);
        },
        [s] { s->done = s->dropped = true, s->error = "dropped: the requester was destroyed"; });
    return AssetRequest<Handle<LevelData>>(s);
}

}  // namespace vantora
