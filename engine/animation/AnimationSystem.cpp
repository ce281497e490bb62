/*
 * Keeps lists of enabled animators and legacy animations and advances each once per frame,
 * animators first. The lists hold plain pointers owned elsewhere, so a component has to remove
 * itself before it goes away. Event handlers may add or remove entries in the middle of a pass;
 * the stepping flag makes removal leave a null slot, which is cleared out afterwards.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {

// Erasing during a pass would shift later entries: if the item at index 0 removed itself, the next
// one would move to 0 and be skipped when the loop goes on to 1.
template <typename T>
void Erase(std::vector<T*>& list, T& item, bool stepping) {
    const auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    if (stepping)
        *it = nullptr;  // compacted after the step
    else
        list.erase(it);
}

// Tests a child, then everything below it, before the next sibling, so a deep match under the
// first child wins over a direct second child. The starting object itself is not tested.
GameObject* FindByName(Transform& t, const std::string& name) {
    for (Transform* child : t.Children()) {
        if (child->GetGameObject().Name() == name) return &child->GetGameObject();
        if (GameObject* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

AnimationSystem& AnimationSystem::Of(World& world) {
    if (AnimationSystem* existing = world.GetSystem<AnimationSystem>()) return *existing;
    return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Tweens() {
    const float dt = Time::DeltaTime(), realDt = Time::UnscaledDeltaTime();
    stepping = true;
    // Indices, not iterators: an event handler may enable another animator.
    for (std::size_t i = 0; i < animators.size(); ++i)
        if (Animator* a = animators[i])
            a->Step(a->GetUpdateMode() == Animator::UpdateMode::UnscaledTime ? realDt : dt);
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (Animation* a = animations[i]) a->Step(a->UnscaledTime() ? realDt : dt);
    stepping = false;
    std::erase(animators, nullptr);
    std::erase(animations, nullptr);
}

// Adding twice has no effect, so an entry is not stepped twice.
void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end())
        animators.push_back(&animator);
}
void AnimationSystem::Remove(Animator& animator) {
    Erase(animators, animator, stepping);
}
void AnimationSystem::Add(Animation& animation) {
    if (std::find(animations.begin(), animations.end(), &animation) == animations.end())
        animations.push_back(&animation);
}
void AnimationSystem::Remove(Animation& animation) {
    Erase(animations, animation, stepping);
}

// Skips the null slots that exist while a pass is running.
int AnimationSystem::AnimatorCount() const {
    return static_cast<int>(
        std::count_if(animators.begin(), animators.end(), [](Animator* a) { return a != nullptr; }));
}

GameObject* FindAnimatedObject(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    if (path.find('/') != std::string::npos) {
        Transform* t = root.GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }
    return FindByName(root.GetTransform(), path);
}

}  // namespace vantora
