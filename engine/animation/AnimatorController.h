#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace vantora {

// Id of a parameter or state name, for look-ups without string compares (32-bit FNV-1a).
std::int32_t AnimatorStringToHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// ---- Definition: plain data describing a character's animation, shared by every instance ----------

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // float value, int value, or non-zero for true
};

// One test of a transition; all of a transition's conditions must hold.
struct AnimatorConditionDef {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;  // If/IfNot for bools and triggers, the others for numbers
    float threshold = 0.0f;
};

struct AnimatorTransitionDef {
    std::string from;  // state name; empty = from any state
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time (1 = the end of the clip's first play) the state must reach
    float duration = 0.1f;  // crossfade seconds
    bool canTransitionToSelf = false;  // for any-state transitions
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;  // empty = the state poses nothing (an empty state of an overlay layer)
    float speed = 1.0f;
    std::string speedParameter;  // float parameter multiplying the speed; empty = none
    std::string group;  // sub-state machine the state belongs to ("Attack", "Idle"); its hooks run on entry
};

struct AnimatorLayerDef {
    std::string name;
    float defaultWeight = 1.0f;  // the first layer always counts fully
    std::string defaultState;    // empty = the first state
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;  // any-state ones are tried first, then in order
};

// Hooks created for every animator using the definition, by registered type name.
struct AnimatorBehaviourDef {
    std::string group;
    std::string type;
};

struct AnimatorControllerDef {
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::vector<AnimatorBehaviourDef> behaviours;
};

// ---- Compiled form: names resolved to indices, checked once ---------------------------------------

// A definition with every name resolved. Mistakes (unknown parameter, state or clip, a condition
// that does not fit its parameter's type) are logged naming the controller, the layer and the field,
// and the faulty item is left out; the rest works.
class AnimatorController {
  public:
    struct Parameter {
        std::string name;
        std::int32_t hash = 0;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float defaultValue = 0.0f;
    };
    struct Condition {
        int parameter = -1;
        AnimatorConditionDef::Mode mode = AnimatorConditionDef::Mode::If;
        float threshold = 0.0f;
    };
    struct Transition {
        int from = -1;  // -1 = any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        bool canTransitionToSelf = false;
    };
    struct State {
        std::string name;
        std::int32_t hash = 0;
        int clip = -1;  // index into Clips(), -1 = none
        float speed = 1.0f;
        int speedParameter = -1;
        std::string group;
    };
    struct Layer {
        std::string name;
        float defaultWeight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;  // any-state transitions first
    };
    // An animated property of one object, shared by every clip that moves it.
    struct Channel {
        std::string path;
        AnimationTrack::Property property = AnimationTrack::Property::LocalRotation;
    };

    static std::shared_ptr<const AnimatorController> Compile(const AnimatorControllerDef& def);

    const std::string& Name() const { return name; }
    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<Layer>& Layers() const { return layers; }
    const std::vector<std::shared_ptr<const AnimationClip>>& Clips() const { return clips; }
    const std::vector<Channel>& Channels() const { return channels; }
    // Channel index of each track of clip `clip`.
    const std::vector<int>& TrackChannels(int clip) const {
        return trackChannels[static_cast<std::size_t>(clip)];
    }
    const std::vector<AnimatorBehaviourDef>& Behaviours() const { return behaviours; }
    int FindParameter(std::int32_t hash) const;
    int FindLayer(std::string_view layerName) const;
    int FindState(int layer, std::string_view stateName) const;

  private:
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::vector<Channel> channels;
    std::vector<std::vector<int>> trackChannels;
    std::vector<AnimatorBehaviourDef> behaviours;
};

}  // namespace vantora
