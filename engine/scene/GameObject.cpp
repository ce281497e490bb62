#include "engine/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/scene/World.h"

namespace vantora {

namespace {
// A copy of a list taken before a walk whose hooks may change it. Short lists stay on the stack,
// so switching a pooled object on or off allocates nothing.
template <typename T, std::size_t N>
class Snapshot {
  public:
    explicit Snapshot(const std::vector<T>& from) {
        if (from.size() <= N) {
            std::copy(from.begin(), from.end(), local_.begin());
            size_ = from.size();
        } else {
            heap_ = from;
        }
    }
    std::span<const T> Items() const {
        return heap_.empty() ? std::span<const T>(local_.data(), size_) : std::span<const T>(heap_);
    }

  private:
    std::array<T, N> local_{};
    std::size_t size_ = 0;
    std::vector<T> heap_;
};
}  // namespace

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Component& GameObject::Attach(std::shared_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    ForgetLookups();
    world_->RegisterComponent(ref);
    if (activeInHierarchy_ && !IsDestroyed()) world_->ActivateComponent(ref);
    return ref;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* c : transform_.Children()) c->GetGameObject().SetLayerRecursively(layer);
}

void GameObject::RefreshActive() {
    if (deferred_) return;
    const Transform* parent = transform_.Parent();
    const bool should =
        activeSelf_ && !IsDestroyed() && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (should == activeInHierarchy_) return;
    activeInHierarchy_ = should;
    // Copies: hooks may add components or children while we walk.
    const Snapshot<std::shared_ptr<Component>, 8> comps(components_);
    for (const auto& c : comps.Items()) {
        if (c->IsDestroyed()) continue;
        // A hook may have switched us off again; stop waking the rest then.
        if (should && !activeInHierarchy_) break;
        if (should)
            world_->ActivateComponent(*c);
        else
            world_->DeactivateComponent(*c);
    }
    const Snapshot<Transform*, 8> children(transform_.Children());
    for (Transform* c : children.Items()) c->GetGameObject().RefreshActive();
}

void GameObject::OnParentChanged(bool wasRoot) {
    const bool isRoot = transform_.Parent() == nullptr;
    if (wasRoot != isRoot) world_->RootsChanged(*this, isRoot);
    RefreshActive();
}

int GameObject::RootIndex() const {
    const auto& roots = world_->Roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

}  // namespace vantora
