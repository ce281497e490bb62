#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace vantora {

class Animator;

// Implemented by a component that wants the animation events of the Animator or Animation on its
// own object (the game's animator receivers: Footstep, Shoot, Hit, TurnOff...).
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

// Implemented by a component that sets look-at and hand goals on the Animator of its object; called
// once per frame per layer, after the pose and before the goals are solved.
class AnimatorIKReceiver {
  public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(Animator& animator, int layerIndex) = 0;
};

// A hook on a group of states (a sub-state machine such as "Attack" or "Idle"): told each time the
// animator enters one of the group's states, with the state's index in its layer.
class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, int layerIndex, int stateIndex) = 0;

    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>()>;
    // Makes a behaviour type available to controller definitions by name.
    static void Register(const std::string& type, Factory factory);
    // A new behaviour of a registered type, or null.
    static std::shared_ptr<StateMachineBehaviour> Create(const std::string& type);
};

}  // namespace vantora
