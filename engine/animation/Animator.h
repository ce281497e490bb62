#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationReceivers.h"
#include "engine/animation/AnimatorStateMachine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora {

class GameObject;
class Transform;

// Hand goals of the inverse-kinematics pass.
enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// Poses the objects below it from a controller: named parameters drive state machines on layers,
// each state plays a clip of the child objects' local rotations, positions and scales, and layers
// blend over one another by weight. After the pose, a look-at turns the "Head" joint and hand goals
// bend "ArmUpper.L/R" and "ArmLower.L/R" so that "Hand.L/R" reach them. Clip events go to the
// AnimationEventReceiver components on this object and to an optional callback; group hooks
// (StateMachineBehaviour) hear of state entries. Stepped each frame by the AnimationSystem, which the
// first enabled animator adds to the world.
class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) {
        SetController(std::move(controller));
    }

    // Starts the controller afresh (parameters at their defaults, default states, hooks of the definition).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return machine ? &machine->Controller() : nullptr; }
    static std::int32_t StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // Parameters by name or by hash. A missing parameter or a wrong type is warned about once per name
    // and otherwise ignored; getters then answer false / 0.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(std::int32_t id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const {
        return Get(StringToHash(name), AnimatorParameterType::Bool) != 0.0f;
    }
    bool GetBool(std::int32_t id) const { return Get(id, AnimatorParameterType::Bool) != 0.0f; }
    void SetInteger(std::string_view name, int value) {
        Set(StringToHash(name), AnimatorParameterType::Int, static_cast<float>(value), name);
    }
    void SetInteger(std::int32_t id, int value) {
        Set(id, AnimatorParameterType::Int, static_cast<float>(value), {});
    }
    int GetInteger(std::string_view name) const {
        return static_cast<int>(Get(StringToHash(name), AnimatorParameterType::Int));
    }
    int GetInteger(std::int32_t id) const { return static_cast<int>(Get(id, AnimatorParameterType::Int)); }
    void SetFloat(std::string_view name, float value) {
        Set(StringToHash(name), AnimatorParameterType::Float, value, name);
    }
    void SetFloat(std::int32_t id, float value) { Set(id, AnimatorParameterType::Float, value, {}); }
    float GetFloat(std::string_view name) const {
        return Get(StringToHash(name), AnimatorParameterType::Float);
    }
    float GetFloat(std::int32_t id) const { return Get(id, AnimatorParameterType::Float); }
    // A trigger stays set until a transition that tests it is taken, or until it is reset.
    void SetTrigger(std::string_view name) {
        Set(StringToHash(name), AnimatorParameterType::Trigger, 1.0f, name);
    }
    void SetTrigger(std::int32_t id) { Set(id, AnimatorParameterType::Trigger, 1.0f, {}); }
    void ResetTrigger(std::string_view name) {
        Set(StringToHash(name), AnimatorParameterType::Trigger, 0.0f, name);
    }
    void ResetTrigger(std::int32_t id) { Set(id, AnimatorParameterType::Trigger, 0.0f, {}); }
    bool GetTrigger(std::string_view name) const {
        return Get(StringToHash(name), AnimatorParameterType::Trigger) != 0.0f;
    }

    // Layers: index by name (-1 when absent), weight 0..1 (the first layer always counts fully).
    int GetLayerIndex(std::string_view layerName) const;
    int LayerCount() const;
    void SetLayerWeight(int layerIndex, float weight);
    float GetLayerWeight(int layerIndex) const;

    // Current state of a layer (-1 for a bad layer), its name, its normalised play time.
    int GetCurrentStateIndex(int layerIndex) const;
    std::string_view GetCurrentStateName(int layerIndex) const;
    float GetNormalizedTime(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;

    // Which clock drives the animator: game time (stops while the game is paused) or real time (menus).
    enum class UpdateMode { Normal, UnscaledTime };
    UpdateMode GetUpdateMode() const { return updateMode; }
    void SetUpdateMode(UpdateMode mode) { updateMode = mode; }

    float Speed() const { return machine ? machine->Speed() : 1.0f; }
    void SetSpeed(float value);

    // Look-at and hand goals (world space), kept until changed; weights 0..1, 0 = off.
    void SetLookAtPosition(const Vector3& position) { lookAtPosition = position; }
    void SetLookAtWeight(float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position) { Goal(goal).position = position; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { Goal(goal).rotation = rotation; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const {
        return goals[static_cast<std::size_t>(goal)].positionWeight;
    }
    float GetLookAtWeight() const { return lookAtWeight; }

    // Hooks a behaviour onto a group of states; it stays for the animator's life.
    void AddBehaviour(std::string group, std::shared_ptr<StateMachineBehaviour> behaviour);
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours)
            if (auto* p = dynamic_cast<T*>(b.behaviour.get())) return p;
        return nullptr;
    }
    // Also receives every clip event.
    void SetEventCallback(std::function<void(const AnimationEvent&)> callback) {
        eventCallback = std::move(callback);
    }

    // Finds the animated child objects again (after the model's children changed).
    void Rebind();
    // One step of `dt` seconds: transitions, events and hooks, the pose, the look-at and hand goals. The
    // system calls it each frame with the frame time of the animator's update mode; tests may call it.
    void Step(float dt);

    std::string TypeName() const override { return "Animator"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct IKGoal {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct Binding {
        Handle<GameObject> object;  // empty when the channel's object is missing
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 restScale{1.0f};
    };
    struct Hook {
        std::string group;
        std::shared_ptr<StateMachineBehaviour> behaviour;
    };
    // Relays the machine's reports to hooks, receivers and the callback.
    struct Relay : AnimatorStateMachine::Listener {
        Animator* owner = nullptr;
        void OnStateEntered(int layer, int state) override;
        void OnAnimationEvent(const AnimationEvent& event) override;
    };
    enum Joint { Head, ArmUpperL, ArmLowerL, HandL, ArmUpperR, ArmLowerR, HandR, JointCount };

    void SetBool(std::int32_t id, bool value, std::string_view name) {
        Set(id, AnimatorParameterType::Bool, value ? 1.0f : 0.0f, name);
    }
    void Set(std::int32_t id, AnimatorParameterType type, float value, std::string_view name);
    float Get(std::int32_t id, AnimatorParameterType type) const;
    void WarnOnce(std::int32_t id, std::string_view name, const char* problem) const;
    IKGoal& Goal(AvatarIKGoal goal) { return goals[static_cast<std::size_t>(goal)]; }
    void ApplyPose();
    void SolveIK();
    Transform* JointTransform(Joint joint) const;

    std::shared_ptr<AnimatorStateMachine> machine;  // shared so a handler may swap controllers mid-step
    std::vector<Binding> bindings;                  // by controller channel
    std::array<Handle<GameObject>, JointCount> joints{};
    std::vector<Hook> behaviours;
    std::function<void(const AnimationEvent&)> eventCallback;
    mutable std::vector<std::int32_t> warned;
    Relay relay;
    Vector3 lookAtPosition{0.0f};
    float lookAtWeight = 0.0f;
    std::array<IKGoal, 2> goals{};
    UpdateMode updateMode = UpdateMode::Normal;
    bool bound = false;
};

}  // namespace vantora
