#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace vantora {

// The running state of one animator, without any scene: parameter values, each layer's current state
// and crossfade, and the blended pose of every channel. Stepped on an explicit clock, so it can be
// tested frame by frame. Stepping allocates nothing.
class AnimatorStateMachine {
  public:
    // What the machine reports while it steps.
    class Listener {
      public:
        virtual ~Listener() = default;
        // A state was entered (also the default states on the first step).
        virtual void OnStateEntered(int layer, int state) = 0;
        // A clip event's time was passed in a layer's current state.
        virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
    };

    // One channel's blended value: a position offset or scale factor in `vector`, a rotation in
    // `rotation`; `set` when some state moves it.
    struct ChannelValue {
        Vector3 vector{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool set = false;
    };

    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& Controller() const { return *controller; }

    // Parameter access by index (see AnimatorController::FindParameter). The setters and getters check
    // the type and return false / a zero value for a mismatch.
    AnimatorParameterType ParameterType(int index) const;
    bool SetValue(int index, AnimatorParameterType type, float value);
    float Value(int index) const { return values[static_cast<std::size_t>(index)]; }

    void SetLayerWeight(int layer, float weight);
    float LayerWeight(int layer) const;
    // Multiplies every state's speed.
    void SetSpeed(float value) { speed = value; }
    float Speed() const { return speed; }

    int CurrentState(int layer) const { return layers[static_cast<std::size_t>(layer)].state; }
    // Play time of the current state in units of its clip's length (1 = one full play).
    float NormalizedTime(int layer) const;
    bool InTransition(int layer) const { return layers[static_cast<std::size_t>(layer)].previous >= 0; }

    // Takes transitions whose conditions hold, then advances every layer by `dt` seconds, reporting
    // entered states and passed events to `listener` (may be null).
    void Update(float dt, Listener* listener);
    // Blends every layer into Pose(): one value per controller channel.
    void EvaluatePose();
    const std::vector<ChannelValue>& Pose() const { return pose; }

  private:
    struct LayerRun {
        int state = 0;
        float time = 0.0f;  // seconds of clip time played in the current state
        bool fresh = true;  // entered and not advanced yet: events at the start time fire
        bool announced = false;
        int previous = -1;  // state faded out, -1 = none
        float previousTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    bool ConditionsHold(const AnimatorController::Transition& t) const;
    float StateSpeed(const AnimatorController::State& s) const;
    float StateLength(const AnimatorController::State& s) const;
    void Sample(int layer, int state, float time, std::vector<ChannelValue>& into) const;
    ChannelValue Identity(int channel) const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<float> values;
    std::vector<LayerRun> layers;
    std::vector<ChannelValue> pose, layerPose, fromPose, toPose;
    float speed = 1.0f;
};

}  // namespace vantora
