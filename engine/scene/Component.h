#pragma once
// Behaviour attached to a GameObject. Override only the hooks you need.
//
// Order: Awake when the object first becomes active; OnEnable each time the
// component becomes enabled and active in the hierarchy; Start once, before the
// first fixed step or Update it takes part in; FixedUpdate each fixed step;
// Update and LateUpdate each frame; OnDisable when it stops being enabled and
// active (its routines stop then); OnDestroy at the end of the frame in which
// it (or its object) was destroyed, if it had woken.
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace vantora {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component; runs it at once up to its first wait.
    // Returns an empty handle (and logs a warning) when the component is not active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // A name for messages: the component type as its registry knows it, else "Component".
    virtual std::string TypeName() const { return "Component"; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGui() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& c) { (void)c; }
    virtual void OnCollisionStay(const Collision& c) { (void)c; }
    virtual void OnCollisionExit(const Collision& c) { (void)c; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    std::size_t listIndex_ = 0;   // position in the world's update list
};

}  // namespace vantora
