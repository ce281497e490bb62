/*
 * Runs a game world: it creates and wakes objects, drives each frame in fixed phases and destroys
 * what was marked along the way. Creation fills objects_, roots_ and components_, and waking a
 * component calls its hooks and queues its Start. Destroy only marks and queues; the hooks run and
 * memory is released when Step reaches ProcessDestroyQueue at its end, so component slots stay put
 * while the frame's loops walk them by index. The Time functions read the clock of the current
 * world, which Step advances before anything else runs.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace vantora {
namespace {
// The newest world; each world remembers the one it replaced in previous_, which makes a chain
// that unwinds as worlds are destroyed.
World* gCurrent = nullptr;
std::uint64_t gNextInstanceId = 1;
}  // namespace

Object::Object() : instanceId_(gNextInstanceId++) {}

World::World() : previous_(gCurrent) {
    gCurrent = this;
}

// The order matters: the hooks run while the systems are still registered, so OnDisable and
// OnDestroy can still look them up. Routines go before the components they belong to, and owned
// systems are freed last.
World::~World() {
    tearingDown_ = true;
    // Every object gets its OnDisable and OnDestroy, as when the application quits.
    for (auto* root : std::vector<GameObject*>(roots_)) {
        if (!root->IsDestroyed()) Destroy(*root);
    }
    ProcessDestroyQueue();
    routines_.Clear();
    objects_.clear();
    components_.clear();
    systems_.clear();
    systemLookups_.clear();
    ownedSystems_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

World* World::Current() {
    return gCurrent;
}

// Builds the object in its deferred state and then lifts that state, so linking to the parent is
// finished before the active state is worked out.
GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    GameObject& g = CreateGameObjectDeferred(std::move(name), parent);
    g.deferred_ = false;
    g.RefreshActive();
    return g;
}

// An object whose parent is null or already destroyed becomes a root. Otherwise both sides of the
// link are written here directly, without going through SetParent.
GameObject& World::CreateGameObjectDeferred(std::string name, Transform* parent) {
    auto g = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *g;
    objects_.push_back(std::move(g));
    ref.deferred_ = true;
    if (parent && !parent->GetGameObject().IsDestroyed()) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
        ref.transform_.MarkDirty();
    } else {
        roots_.push_back(&ref);
    }
    return ref;
}

// Objects deferred separately below this root are released too, because the flag is cleared on
// every descendant before the single refresh.
void World::ActivateDeferred(GameObject& root) {
    // Clear the whole subtree first so children wake with their parent.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->deferred_ = false;
        for (Transform* c : g->transform_.Children()) stack.push_back(&c->GetGameObject());
    }
    root.RefreshActive();
}

void World::RegisterComponent(Component& c) {
    // The component remembers its slot, so Compact can null that slot without searching the list.
    c.listIndex_ = components_.size();
    components_.push_back(&c);
}

// Awake runs once, even for a component that is not enabled. The conditions for OnEnable are
// tested after it because Awake may disable or destroy the component or switch off its object.
void World::ActivateComponent(Component& c) {
    if (c.IsDestroyed()) return;
    GameObject& g = *c.gameObject_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && !c.enabledCalled_ && g.ActiveInHierarchy() && !c.IsDestroyed()) {
        // Set before the hook, so a nested activation from inside OnEnable does not call it a
        // second time.
        c.enabledCalled_ = true;
        c.OnEnable();
        if (!c.started_) pendingStart_.push_back(c.weak_from_this());
    }
}

// Pairs with ActivateComponent: OnDisable follows only an OnEnable that was made. The component's
// routines stop before the hook runs.
void World::DeactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    routines_.StopAll(c);
    c.OnDisable();
}

// Marks the whole subtree at once, so descendants also read as destroyed, but runs no hooks. Only
// the object passed to Destroy is queued; DestroyNow walks down to the rest.
void World::MarkDestroyed(GameObject& g) {
    g.destroyed_ = true;
    g.ForgetLookups();
    compactPending_ = true;
    for (auto& c : g.components_) {
        c->destroyed_ = true;
        routines_.StopAll(*c);
    }
    for (Transform* child : g.transform_.Children()) MarkDestroyed(child->GetGameObject());
}

void World::Destroy(GameObject& object) {
    if (object.IsDestroyed()) return;
    MarkDestroyed(object);
    destroyQueue_.push_back(object.weak_from_this());
}

void World::Destroy(Component& component) {
    if (component.IsDestroyed()) return;
    component.destroyed_ = true;
    component.GetGameObject().ForgetLookups();
    compactPending_ = true;
    routines_.StopAll(component);
    destroyQueue_.push_back(component.weak_from_this());
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because DestroySceneObjects looks at roots alone.
    object.GetTransform().Root().GetGameObject().persistent_ = true;
}

void World::DestroySceneObjects() {
    for (auto* root : std::vector<GameObject*>(roots_))
        if (!root->persistent_ && !root->IsDestroyed()) Destroy(*root);
}

// Each flag is cleared before its hook, so a component queued by itself and again through its
// object gets OnDisable and OnDestroy once. One that never woke gets neither.
void World::DestroyNow(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
}

void World::DestroyNow(GameObject& g) {
    // Components of this object first, then the children; hooks may queue further destruction.
    const auto comps = g.components_;
    for (auto& c : comps) DestroyNow(*c);
    const auto children = g.transform_.Children();
    for (Transform* child : children) DestroyNow(child->GetGameObject());
}

void World::ProcessDestroyQueue() {
    // Hooks may call Destroy, which fills the emptied queue again, so batches are taken until none
    // is left and the whole chain ends in the same frame.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& weak : queue) {
            auto obj = weak.lock();
            if (!obj) continue;
            if (auto* g = dynamic_cast<GameObject*>(obj.get())) {
                DestroyNow(*g);
            } else if (auto* c = dynamic_cast<Component*>(obj.get())) {
                DestroyNow(*c);
            }
        }
    }
    // Routines of destroyed components go before the components themselves.
    routines_.Sweep();
    Compact();
}

// Works in three passes: drop destroyed components from live objects, unlink and release destroyed
// objects, then close the gaps in components_. Slots are nulled before their components are
// released, so the last pass never follows a dangling pointer.
void World::Compact() {
    // Nothing was destroyed since the last pass: the lists hold no gaps.
    if (!compactPending_) return;
    compactPending_ = false;
    // Components removed from live objects.
    for (auto& g : objects_) {
        if (g->destroyed_) continue;
        std::erase_if(g->components_, [this](const std::shared_ptr<Component>& c) {
            if (!c->destroyed_) return false;
            components_[c->listIndex_] = nullptr;
            return true;
        });
    }
    // Destroyed objects: unlink from the hierarchy, then release.
    bool any = false;
    for (auto& g : objects_) {
        if (!g->destroyed_) continue;
        any = true;
        for (auto& c : g->components_) components_[c->listIndex_] = nullptr;
        // Only a link to a surviving parent needs cutting; a destroyed parent is released in the
        // same pass.
        if (g->transform_.parent_ && !g->transform_.parent_->GetGameObject().destroyed_) {
            g->transform_.DetachFromParent();
        }
    }
    if (any) {
        // Must precede the erase from objects_, since the test reads each root through a raw
        // pointer that objects_ keeps alive.
        std::erase_if(roots_, [](GameObject* g) { return g->destroyed_; });
        std::erase_if(objects_, [](const std::shared_ptr<GameObject>& g) { return g->destroyed_; });
    }
    // Slides the survivors down in creation order and renumbers them: with slots A, null, C, the
    // component C moves from index 2 to 1 and the list shrinks to two.
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[r]->listIndex_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
}

void World::RootsChanged(GameObject& g, bool isRoot) {
    if (isRoot)
        roots_.push_back(&g);
    else
        std::erase(roots_, &g);
}

GameObject* World::Find(std::string_view name) const {
    for (auto& g : objects_)
        if (g->ActiveInHierarchy() && g->Name() == name) return g.get();
    return nullptr;
}

void World::AddSystem(System* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
    // A remembered null may now have an answer, so the look-ups start afresh.
    systemLookups_.clear();
}

void World::RemoveSystem(System* system) {
    std::erase(systems_, system);
    // Remembered answers may point to the system just removed.
    systemLookups_.clear();
}

void World::SendApplicationPause(bool paused) {
    // The count is taken up front, so components added by a hook are left out, and indexing
    // survives a reallocation of the list. Components that have not started are told as well.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enabledCalled_ && !c->destroyed_) c->OnApplicationPause(paused);
    }
}

// Takes the queue in batches, so components enabled by a Start are started in the same call. A
// component enabled twice before starting is queued twice, and started_ stops the second call.
void World::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& weak : pending) {
            auto obj = weak.lock();
            if (!obj) continue;
            auto* c = static_cast<Component*>(obj.get());
            if (c->started_ || !c->enabledCalled_ || c->destroyed_) {
                // Disabled before it started: it starts when next enabled.
                continue;
            }
            c->started_ = true;
            c->Start();
        }
    }
}

void World::Step(float realDeltaSeconds) {
    TimeState& t = time_;
    ++t.frameCount;
    const float real = std::max(realDeltaSeconds, 0.0f);
    t.realtime += real;
    // With a maximumDeltaTime of 0.1 and a timeScale of 0.5, a stall of 0.5 seconds adds 0.5 to
    // realtime, 0.1 to unscaledTime and 0.05 to time.
    t.unscaledDeltaTime = std::min(real, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PollInput();
    RunPendingStarts();

    // Fixed steps catch up with game time, at most as many as the longest frame needs.
    t.fixedAccumulator += t.deltaTime;
    // With a maximum of 0.25 and a fixed step of 0.0625 this is 4 + 1 = 5 steps.
    const int maxSteps = static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)) + 1;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of a full one.
    while (t.fixedAccumulator >= t.fixedDeltaTime * (1.0 - 1e-6) && steps < maxSteps) {
        ++steps;
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (c && c->enabledCalled_ && c->started_ && !c->destroyed_) c->FixedUpdate();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(t.fixedDeltaTime);
        routines_.RunFixedPhase();
        t.inFixedStep = false;
        t.fixedAccumulator -= t.fixedDeltaTime;
        // Components enabled during this step start now, in time for the FixedUpdate of the next
        // one.
        RunPendingStarts();
    }
    // A timeScale above 1 can bring more time than the cap allows. With the numbers above and a
    // scale of 4, a frame brings 1.0, five steps use 0.3125, and the remaining 0.6875 is cut to
    // 0.0625 so no backlog builds up.
    if (steps == maxSteps) t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);

    RunPendingStarts();
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enabledCalled_ && c->started_ && !c->destroyed_) c->Update();
    }
    routines_.RunFramePhase();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Tweens();
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enabledCalled_ && c->started_ && !c->destroyed_) c->LateUpdate();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enabledCalled_ && c->started_ && !c->destroyed_) c->OnGui();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Gui();
    routines_.RunEndOfFramePhase();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    // Last, so objects destroyed at any point in the frame stay allocated until every phase is
    // over.
    ProcessDestroyQueue();
}

// --- Time -------------------------------------------------------------------

static const TimeState* CurrentTime() {
    // Null without a world; the readers below then return fixed defaults.
    return gCurrent ? &gCurrent->GetTime() : nullptr;
}

// Inside a fixed step this gives the fixed length, so the same movement code works in FixedUpdate
// and Update.
float Time::DeltaTime() {
    auto* t = CurrentTime();
    if (!t) return 0;
    return t->inFixedStep ? t->fixedDeltaTime : t->deltaTime;
}
float Time::UnscaledDeltaTime() {
    auto* t = CurrentTime();
    return t ? t->unscaledDeltaTime : 0;
}
float Time::TimeScale() {
    auto* t = CurrentTime();
    return t ? t->timeScale : 1;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which stops game time and with it new fixed steps, while unscaled
    // time runs on.
    if (gCurrent) gCurrent->GetTime().timeScale = std::max(scale, 0.0f);
}
float Time::FixedDeltaTime() {
    auto* t = CurrentTime();
    return t ? t->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float dt) {
    // Zero or less is ignored because Step divides by this value and relies on it to use up the
    // accumulator.
    if (gCurrent && dt > 0) gCurrent->GetTime().fixedDeltaTime = dt;
}
float Time::GameTime() {
    auto* t = CurrentTime();
    if (!t) return 0;
    return static_cast<float>(t->inFixedStep ? t->fixedTime : t->time);
}
float Time::UnscaledTime() {
    auto* t = CurrentTime();
    return t ? static_cast<float>(t->unscaledTime) : 0;
}
float Time::RealtimeSinceStartup() {
    auto* t = CurrentTime();
    return t ? static_cast<float>(t->realtime) : 0;
}
std::uint64_t Time::FrameCount() {
    auto* t = CurrentTime();
    return t ? t->frameCount : 0;
}
bool Time::InFixedStep() {
    auto* t = CurrentTime();
    return t && t->inFixedStep;
}

}  // namespace vantora
