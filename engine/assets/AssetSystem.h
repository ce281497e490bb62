#pragma once
// Asynchronous content by address. Requests complete on a later frame, on the main thread, when
// the system pumps at the start of the frame (PollInput); a request made during a frame completes
// at the start of the next one, so runs stay reproducible frame for frame. A completion whose
// requester (or instantiation parent) was destroyed meanwhile is dropped: its callback never runs
// and no work is done.
//
//   auto weapon = AssetSystem::Instance()->Load<Weapon>("weapons/katana", this);
//   co_await weapon.Wait();
//   if (weapon.Succeeded()) Equip(*weapon.Result());
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelData.h"
#include "engine/scene/Routine.h"
#include "engine/scene/System.h"

namespace vantora {

class World;

namespace detail {
template <typename T>
struct RequestState {
    bool done = false;
    bool dropped = false;
    T result{};
    std::string error;
};
}  // namespace detail

// The progress and outcome of one asynchronous request.
template <typename T>
class AssetRequest {
  public:
    AssetRequest() = default;
    explicit AssetRequest(std::shared_ptr<detail::RequestState<T>> s) : state_(std::move(s)) {}
    bool Valid() const { return state_ != nullptr; }
    // Completed, failed or dropped.
    bool IsDone() const { return state_ && state_->done; }
    bool Succeeded() const { return IsDone() && state_->error.empty(); }
    // Dropped because the requester was destroyed first.
    bool WasDropped() const { return state_ && state_->dropped; }
    const T& Result() const { return state_->result; }
    const std::string& Error() const { return state_->error; }
    // For a routine: co_await request.Wait(); (or co_await request;)
    detail::WaitAwaiter Wait() const {
        auto s = state_;
        return Wait::Until([s] { return !s || s->done; });
    }
    detail::WaitAwaiter operator co_await() const { return Wait(); }

  private:
    std::shared_ptr<detail::RequestState<T>> state_;
};

class AssetSystem : public System {
  public:
    // Registers with `world` yourself (world.AddSystem) or use world.AddSystem<AssetSystem>(world, root).
    // An empty root means AssetPaths::FindRoot().
    explicit AssetSystem(World& world, std::filesystem::path root = {});
    ~AssetSystem() override;
    AssetSystem(const AssetSystem&) = delete;
    AssetSystem& operator=(const AssetSystem&) = delete;

    // The most recently created system that still exists; may be null.
    static AssetSystem* Instance();

    AssetDatabase& Database() { return database_; }
    void PollInput() override;
    // Requests waiting for the next pump.
    std::size_t PendingCount() const { return pending_.size(); }

    // A definition of type T. `requester` (optional) must outlive the wait or the completion is dropped.
    template <typename T>
    AssetRequest<std::shared_ptr<const T>> Load(std::string address, Object* requester = nullptr,
                                                std::function<void(std::shared_ptr<const T>)> done = {});
    // Every definition with `label`, handed to `each` one by one in catalogue order, then `done`.
    template <typename T>
    AssetRequest<std::vector<std::shared_ptr<const T>>> LoadAllWithLabel(
        std::string label, Object* requester = nullptr,
        std::function<void(std::shared_ptr<const T>)> each = {},
        std::function<void(const std::vector<std::shared_ptr<const T>>&)> done = {});
    // A template instance under `parent` (a root when null). Dropped when `parent` or `requester`
    // is destroyed before it completes.
    AssetRequest<Handle<GameObject>> Instantiate(std::string address, Transform* parent,
                                                 Object* requester = nullptr,
                                                 std::function<void(GameObject&)> done = {});
    // Releases an instance made by Instantiate (destroyed at the end of the frame).
    static void Release(GameObject& instance) { AssetDatabase::Release(instance); }
    // Replaces every loaded scene with a level; `onLoaded` runs once its objects are awake.
    AssetRequest<Handle<LevelData>> LoadScene(std::string address,
                                              std::function<void(LevelData&)> onLoaded = {},
                                              Object* requester = nullptr);
    // Runs `work` at the next pump unless `requester` is destroyed by then (then `dropped` runs).
    void Post(Object* requester, std::function<void()> work, std::function<void()> dropped = {});

  private:
    struct Pending {
        std::weak_ptr<Object> requester;
        bool hasRequester = false;
        std::function<void()> run;
        std::function<void()> drop;
    };
    void Enqueue(Object* requester, std::function<void()> run, std::function<void()> drop);

    World* world_;
    AssetDatabase database_;
    std::vector<Pending> pending_;
    std::vector<Pending> running_;
    AssetSystem* previous_ = nullptr;
};

template <typename T>
AssetRequest<std::shared_ptr<const T>> AssetSystem::Load(std::string address, Object* requester,
                                                         std::function<void(std::shared_ptr<const T>)> done) {
    auto s = std::make_shared<detail::RequestState<std::shared_ptr<const T>>>();
    Enqueue(
        requester,
        [this, s, address = std::move(address), done = std::move(done)] {
            auto r = database_.Load<T>(address);
            s->result = r.value;
            s->error = r.error;
            s->done = true;
            if (r && done) done(r.value);
        },
        [s] { s->done = s->dropped = true, s->error = "dropped: the requester was destroyed"; });
    return AssetRequest<std::shared_ptr<const T>>(s);
}

template <typename T>
AssetRequest<std::vector<std::shared_ptr<const T>>> AssetSystem::LoadAllWithLabel(
    std::string label, Object* requester, std::function<void(std::shared_ptr<const T>)> each,
    std::function<void(const std::vector<std::shared_ptr<const T>>&)> done) {
    auto s = std::make_shared<detail::RequestState<std::vector<std::shared_ptr<const T>>>>();
    std::weak_ptr<Object> owner = requester ? requester->weak_from_this() : std::weak_ptr<Object>();
    const bool hasOwner = requester != nullptr;
    Enqueue(
        requester,
        [this, s, owner, hasOwner, label = std::move(label), each = std::move(each), done = std::move(done)] {
            s->result = database_.LoadAllWithLabel<T>(label);
            s->done = true;
            auto alive = [&] {
                if (!hasOwner) return true;
                auto o = owner.lock();
                return o && !o->IsDestroyed();
            };
            // A handler may destroy the requester; stop delivering then.
            for (const auto& d : s->result)
                if (each && alive()) each(d);
            if (done && alive()) done(s->result);
        },
        [s] { s->done = s->dropped = true, s->error = "dropped: the requester was destroyed"; });
    return AssetRequest<std::vector<std::shared_ptr<const T>>>(s);
}

}  // namespace vantora
