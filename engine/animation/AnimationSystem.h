#pragma once

#include <string>
#include <vector>

#include "engine/scene/System.h"

namespace vantora {

class Animation;
class Animator;
class GameObject;
class World;

// Steps every enabled Animator, then every enabled legacy Animation, once a frame after the
// components' Update and routines, on game time or real time as each one asks.
class AnimationSystem : public System {
  public:
    // The world's animation system, added on first use.
    static AnimationSystem& Of(World& world);

    void Tweens() override;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Animation& animation);
    void Remove(Animation& animation);
    int AnimatorCount() const;

  private:
    std::vector<Animator*> animators;  // null where removed during a step
    std::vector<Animation*> animations;
    bool stepping = false;
};

// A descendant of `root` for a track path: empty = root itself; "a/b" = that path of children; a single
// name = the first object of that name below the root, depth first. Null when absent.
GameObject* FindAnimatedObject(GameObject& root, const std::string& path);

}  // namespace vantora
