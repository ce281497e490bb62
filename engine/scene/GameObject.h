#pragma once
// A named object in the world: active flag, layer, static flag, a Transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace vantora {

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !IsDestroyed(); }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);
    bool IsStatic() const { return isStatic_; }
    void SetStatic(bool s) { isStatic_ = s; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Adds a component; it wakes (and is enabled) at once when the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds an already built component (used by the template loader).
    Component& AddComponent(std::shared_ptr<Component> component) { return Attach(std::move(component)); }

    // The first live component that is a T. Answers are remembered per type (by a type id,
    // not a cast) until a component is added or destroyed, so a look-up repeated every frame
    // costs a short search instead of a dynamic_cast over every component.
    template <typename T>
    T* GetComponent() const {
        const void* key = TypeKey<T>();
        for (const Lookup& l : lookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) {
                    found = p;
                    break;
                }
        lookups_.push_back(Lookup{key, found});
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // This object, then its parents, nearest first.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            const GameObject& g = t->GetGameObject();
            if (!includeInactive && !g.ActiveInHierarchy()) continue;
            if (T* p = g.GetComponent<T>()) return p;
        }
        return nullptr;
    }
    // This object, then its descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* c : transform_.Children())
            if (T* p = c->GetGameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Kept when the world loads another scene.
    bool SurvivesSceneChange() const { return persistent_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (Transform* c : transform_.Children())
            c->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }
    Component& Attach(std::shared_ptr<Component> c);
    void OnParentChanged(bool wasRoot);
    void RefreshActive();
    int RootIndex() const;

    // A remembered answer of GetComponent: the type's id and what was found (may be null).
    struct Lookup {
        const void* type;
        void* found;
    };
    template <typename T>
    static const void* TypeKey() {
        static const char key = 0;  // one address per type
        return &key;
    }
    // Forgets the remembered answers (components came or went).
    void ForgetLookups() const { lookups_.clear(); }

    World* world_;
    mutable std::vector<Lookup> lookups_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the world activates it
    bool isStatic_ = false;
    bool persistent_ = false;
    bool deferred_ = false;  // asleep until World::ActivateDeferred
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace vantora
