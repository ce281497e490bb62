#pragma once
// Owns every object of a running game and drives the frame (see System.h for the order).
// A world makes itself current when constructed; the previous one is current again when it
// is destroyed. Tests make one per test.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/System.h"
#include "engine/scene/Time.h"

namespace vantora {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // A new active object (under `parent` when given); components added to it wake at once.
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // A new object that stays asleep until ActivateDeferred is called on it or an ancestor,
    // so a loader can add components and set fields before anything wakes.
    GameObject& CreateGameObjectDeferred(std::string name, Transform* parent = nullptr);
    // Wakes a deferred hierarchy (respecting each object's own active flag).
    void ActivateDeferred(GameObject& root);

    // Marks for destruction at the end of the frame; reads as destroyed at once.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // The object's root survives later DestroySceneObjects calls.
    void DontDestroyOnLoad(GameObject& object);
    // Destroys every root object that does not survive scene changes (deferred like Destroy).
    void DestroySceneObjects();

    // Runs one frame of `realDeltaSeconds` (clamped to the clock's maximumDeltaTime).
    void Step(float realDeltaSeconds);

    TimeState& GetTime() { return time_; }
    const TimeState& GetTime() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }

    // Registers a system the caller keeps alive.
    void AddSystem(System* system);
    void RemoveSystem(System* system);
    // Registers a system the world owns; it outlives every object.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        ownedSystems_.push_back(std::move(s));
        AddSystem(&ref);
        return ref;
    }
    // The first registered system that is a T. Answers are remembered per type (by a type id)
    // until a system is added or removed, so the look-ups made every frame skip the casts.
    template <typename T>
    T* GetSystem() const {
        static const char key = 0;  // one address per type
        for (const SystemLookup& l : systemLookups_)
            if (l.type == &key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (System* s : systems_)
            if (auto* p = dynamic_cast<T*>(s)) {
                found = p;
                break;
            }
        systemLookups_.push_back(SystemLookup{&key, found});
        return found;
    }

    const std::vector<GameObject*>& Roots() const { return roots_; }
    // First active object with this name, in creation order.
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->IsDestroyed() && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* p = dynamic_cast<T*>(c)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->IsDestroyed() && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* p = dynamic_cast<T*>(c)) out.push_back(p);
        return out;
    }
    std::size_t ObjectCount() const { return objects_.size(); }

    // Tells every active component that the application paused or resumed.
    void SendApplicationPause(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

  private:
    friend class GameObject;
    friend class Component;
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void MarkDestroyed(GameObject& g);
    void RunPendingStarts();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& g);
    void DestroyNow(Component& c);
    void Compact();
    void RootsChanged(GameObject& g, bool isRoot);

    TimeState time_;
    RoutineScheduler routines_{*this};
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    std::vector<GameObject*> roots_;
    std::vector<std::weak_ptr<Object>> pendingStart_;
    std::vector<std::weak_ptr<Object>> destroyQueue_;
    bool compactPending_ = false;  // something was marked destroyed since the last Compact
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<System>> ownedSystems_;
    // A remembered answer of GetSystem: the type's id and what was found (may be null).
    struct SystemLookup {
        const void* type;
        void* found;
    };
    mutable std::vector<SystemLookup> systemLookups_;
    World* previous_;
    bool compactNeeded_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

// Convenience for game code: act on the current world.
inline void Destroy(GameObject& o) {
    o.GetWorld().Destroy(o);
}
inline void Destroy(Component& c) {
    c.GetWorld().Destroy(c);
}

}  // namespace vantora
