/*
 * Drives a game object's parts from an animator state machine. Setting a controller creates the
 * machine and its behaviours; binding then finds the object for each channel and records its rest
 * pose. Each step advances the machine, which reports entered states and events through the relay,
 * then writes the pose relative to rest, lets receivers set goals, and bends head and arms towards
 * them. Bindings, controller channels and pose values share one index, so their order must stay
 * the same.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {

// Indexed by Joint: Rebind stores the object found for entry j in joints[j], so this order must
// match the Joint values.
constexpr const char* kJointNames[] = {"Head",       "ArmUpper.L", "ArmLower.L", "Hand.L",
                                       "ArmUpper.R", "ArmLower.R", "Hand.R"};
constexpr float kLookAtLimitDegrees = 90.0f;

// A local static is built on first call, so types can be registered from other static initialisers
// whatever their order.
std::vector<std::pair<std::string, StateMachineBehaviour::Factory>>& Registry() {
    static std::vector<std::pair<std::string, StateMachineBehaviour::Factory>> registry;
    return registry;
}

}  // namespace

// Registering a type again replaces its factory; behaviours already created are unaffected.
void StateMachineBehaviour::Register(const std::string& type, Factory factory) {
    auto& r = Registry();
    const auto it = std::find_if(r.begin(), r.end(), [&](const auto& e) { return e.first == type; });
    if (it != r.end())
        it->second = std::move(factory);
    else
        r.emplace_back(type, std::move(factory));
}

std::shared_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& type) {
    for (const auto& [name, factory] : Registry())
        if (name == type) return factory();
    return nullptr;
}

// Swaps the state machine and drops all hooks, including those added through AddBehaviour. Null
// leaves the animator without a machine, and Step then does nothing. Binding is put off until
// Awake or the next Step.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Put the objects back in their rest pose before a new controller takes them over.
    for (Binding& b : bindings)
        if (GameObject* g = b.object.Get()) {
            // Must come before the bindings are cleared, as they hold the only record of the rest
            // pose. Otherwise the next Rebind would record the animated pose as rest.
            g->GetTransform().SetLocalPosition(b.restPosition);
            g->GetTransform().SetLocalRotation(b.restRotation);
            g->GetTransform().SetLocalScale(b.restScale);
        }
    bindings.clear();
    bound = false;
    behaviours.clear();
    relay.owner = this;
    if (!controller) {
        machine.reset();
        return;
    }
    // Each animator gets its own machine, while the controller is shared and const.
    machine = std::make_shared<AnimatorStateMachine>(controller);
    for (const AnimatorBehaviourDef& def : controller->Behaviours()) {
        if (auto b = StateMachineBehaviour::Create(def.type))
            behaviours.push_back({def.group, std::move(b)});
        else
            Log::Error("animator controller '" + controller->Name() + "': behaviour type '" + def.type +
                       "' for group '" + def.group + "' is not registered");
    }
}

void Animator::Awake() {
    if (machine && !bound) Rebind();
}

void Animator::OnEnable() {
    AnimationSystem::Of(GetWorld()).Add(*this);
}

// Uses GetSystem rather than Of, so that disabling never creates a system just to remove something
// from it.
void Animator::OnDisable() {
    if (AnimationSystem* s = GetWorld().GetSystem<AnimationSystem>()) s->Remove(*this);
}

// Looks up joints and channel objects by name and records their rest pose. Anything bound before
// is first put back to rest, so calling this in the middle of an animation does not take the
// current pose for the rest pose.
void Animator::Rebind() {
    for (Binding& b : bindings)
        if (GameObject* g = b.object.Get()) {
            g->GetTransform().SetLocalPosition(b.restPosition);
            g->GetTransform().SetLocalRotation(b.restRotation);
            g->GetTransform().SetLocalScale(b.restScale);
        }
    bindings.clear();
    bound = true;
    GameObject& root = GetGameObject();
    for (int j = 0; j < JointCount; ++j)
        joints[static_cast<std::size_t>(j)].Reset(FindAnimatedObject(root, kJointNames[j]));
    if (!machine) return;
    std::string missing;
    for (const auto& channel : machine->Controller().Channels()) {
        Binding b;
        if (GameObject* g = FindAnimatedObject(root, channel.path)) {
            b.object.Reset(g);
            b.restPosition = g->GetTransform().LocalPosition();
            b.restRotation = g->GetTransform().LocalRotation();
            b.restScale = g->GetTransform().LocalScale();
        } else if (missing.find("'" + channel.path + "'") == std::string::npos) {
            missing += (missing.empty() ? "'" : ", '") + channel.path + "'";
        }
        // Added even when no object was found: skipping it would shift all later bindings against
        // the channels and pose values.
        bindings.push_back(b);
    }
    if (!missing.empty())
        Log::Warning("animator on '" + root.Name() + "' (controller '" + machine->Controller().Name() +
                     "'): no child objects named " + missing + "; those parts stay still");
}

// Remembers the parameter id, so a script that sets a wrong parameter every frame logs it once.
// The id is shown as "#id" when no name is known.
void Animator::WarnOnce(std::int32_t id, std::string_view name, const char* problem) const {
    if (std::find(warned.begin(), warned.end(), id) != warned.end()) return;
    warned.push_back(id);
    Log::Warning("animator on '" + GetGameObject().Name() + "': parameter " +
                 (name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'") + " " + problem);
}

// A missing parameter or a type mismatch warns and changes nothing. Without a controller the call
// is silently ignored.
void Animator::Set(std::int32_t id, AnimatorParameterType type, float value, std::string_view name) {
    if (!machine) return;
    const int index = machine->Controller().FindParameter(id);
    if (index < 0) return WarnOnce(id, name, "does not exist");
    if (!machine->SetValue(index, type, value)) WarnOnce(id, name, "has another type");
}

// Reads as 0 when there is no controller, no such parameter or another type; unlike Set, it does
// not warn.
float Animator::Get(std::int32_t id, AnimatorParameterType type) const {
    if (!machine) return 0.0f;
    const int index = machine->Controller().FindParameter(id);
    if (index < 0 || machine->ParameterType(index) != type) return 0.0f;
    return machine->Value(index);
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    return machine ? machine->Controller().FindLayer(layerName) : -1;
}

int Animator::LayerCount() const {
    return machine ? static_cast<int>(machine->Controller().Layers().size()) : 0;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (machine) machine->SetLayerWeight(layerIndex, weight);
}

float Animator::GetLayerWeight(int layerIndex) const {
    return machine ? machine->LayerWeight(layerIndex) : 0.0f;
}

int Animator::GetCurrentStateIndex(int layerIndex) const {
    // Also covers a missing machine: LayerCount is then 0, so every index is out of range and
    // machine is not dereferenced. The other layer queries rely on the same test.
    if (layerIndex < 0 || layerIndex >= LayerCount()) return -1;
    return machine->CurrentState(layerIndex);
}

// The view does not own its characters, so copy the name before keeping it beyond a change of
// controller. Empty when there is no such layer or no current state.
std::string_view Animator::GetCurrentStateName(int layerIndex) const {
    const int s = GetCurrentStateIndex(layerIndex);
    if (s < 0) return {};
    return machine->Controller()
        .Layers()[static_cast<std::size_t>(layerIndex)]
        .states[static_cast<std::size_t>(s)]
        .name;
}

float Animator::GetNormalizedTime(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= LayerCount()) return 0.0f;
    return machine->NormalizedTime(layerIndex);
}

bool Animator::IsInTransition(int layerIndex) const {
    return layerIndex >= 0 && layerIndex < LayerCount() && machine->InTransition(layerIndex);
}

void Animator::SetSpeed(float value) {
    if (machine) machine->SetSpeed(value);
}

void Animator::SetLookAtWeight(float weight) {
    lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::AddBehaviour(std::string group, std::shared_ptr<StateMachineBehaviour> behaviour) {
    if (behaviour) behaviours.push_back({std::move(group), std::move(behaviour)});
}

// Calls each hook whose group equals that of the entered state; a state without a group notifies
// nobody. The index loop stays valid if the list grows, and the copied pointer keeps the running
// hook alive.
void Animator::Relay::OnStateEntered(int layer, int state) {
    const auto& s = owner->machine->Controller()
                        .Layers()[static_cast<std::size_t>(layer)]
                        .states[static_cast<std::size_t>(state)];
    if (s.group.empty()) return;
    for (std::size_t i = 0; i < owner->behaviours.size(); ++i)
        if (owner->behaviours[i].group == s.group) {
            const auto keep = owner->behaviours[i].behaviour;  // a hook may add hooks
            keep->OnStateEnter(*owner, layer, state);
        }
}

// Delivers to every active receiver component on the animator's own object, in component order,
// then to the callback if one is set.
void Animator::Relay::OnAnimationEvent(const AnimationEvent& event) {
    const auto& components = owner->GetGameObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) r->OnAnimationEvent(event);
    }
    if (owner->eventCallback) owner->eventCallback(event);
}

void Animator::Step(float dt) {
    if (!machine) return;
    if (!bound) Rebind();
    // Handlers called from Update may replace or clear the controller. This copy keeps the running
    // machine alive until Update returns, and the comparison below then ends the step, as the old
    // machine's pose no longer applies.
    const auto keep = machine;
    keep->Update(dt, &relay);
    if (machine != keep || IsDestroyed()) return;
    machine->EvaluatePose();
    ApplyPose();
    // Receivers run after the pose is written, so they see this frame's animated positions, and
    // before SolveIK, so their goals take effect in the same frame.
    const auto& components = GetGameObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<AnimatorIKReceiver*>(c)) r->OnAnimatorIK(*this, 0);
    }
    SolveIK();
}

// Computes every value from the stored rest pose, not from last frame's result, so offsets don't
// add up over time. A rest position of y 1 with a pose value of 0.5 gives 1.5 on every frame, and
// a rest scale of 2 with 0.5 gives 1. Channels without a value return to rest.
void Animator::ApplyPose() {
    const auto& pose = machine->Pose();
    const auto& channels = machine->Controller().Channels();
    for (std::size_t c = 0; c < bindings.size() && c < pose.size(); ++c) {
        GameObject* g = bindings[c].object.Get();
        if (!g) continue;
        const Binding& b = bindings[c];
        const auto& v = pose[c];
        Transform& t = g->GetTransform();
        switch (channels[c].property) {
            case AnimationTrack::Property::LocalPosition:
                t.SetLocalPosition(v.set ? b.restPosition + v.vector : b.restPosition);
                break;
            case AnimationTrack::Property::LocalRotation:
                t.SetLocalRotation(v.set ? b.restRotation * v.rotation : b.restRotation);
                break;
            case AnimationTrack::Property::LocalScale:
                t.SetLocalScale(v.set ? b.restScale * v.vector : b.restScale);
                break;
        }
    }
}

Transform* Animator::JointTransform(Joint joint) const {
    GameObject* g = joints[static_cast<std::size_t>(joint)].Get();
    return g ? &g->GetTransform() : nullptr;
}

// Adjusts the pose just written: first the head, then each arm, then the hand's rotation. A joint
// that was not found disables only the part that needs it, and a weight of 0 leaves the animated
// pose alone.
void Animator::SolveIK() {
    if (lookAtWeight > 0.0f)
        if (Transform* head = JointTransform(Head)) {
            Quaternion turn = RotationBetween(head->Forward(), lookAtPosition - head->Position());
            const float angle = glm::degrees(glm::angle(turn));
            // Limits the turn, measured from the animated head direction. For a target 120 degrees
            // away the factor is 90 / 120 = 0.75, giving 90 degrees; a weight of 0.5 then halves
            // that to 45. The division is safe from zero because the angle is above the limit
            // here.
            if (angle > kLookAtLimitDegrees)
                turn = glm::slerp(Quaternion(1, 0, 0, 0), turn, kLookAtLimitDegrees / angle);
            head->SetRotation(glm::slerp(Quaternion(1, 0, 0, 0), turn, lookAtWeight) * head->Rotation());
        }
    const Vector3 forward = GetTransform().Forward();
    // Side 0 is the left arm and side 1 the right; the index also selects the entry in goals.
    for (int side = 0; side < 2; ++side) {
        const IKGoal& goal = goals[static_cast<std::size_t>(side)];
        Transform* upper = JointTransform(side == 0 ? ArmUpperL : ArmUpperR);
        Transform* lower = JointTransform(side == 0 ? ArmLowerL : ArmLowerR);
        Transform* hand = JointTransform(side == 0 ? HandL : HandR);
        if (!upper || !lower || !hand) continue;
        if (goal.positionWeight > 0.0f) {
            const Vector3 end = hand->Position();
            // Blends the position before solving: with the hand at x 0, the goal at x 1 and a
            // weight of 0.25, the arm reaches for x 0.25.
            const Vector3 target = end + (goal.position - end) * goal.positionWeight;
            const TwoBoneRotations r =
                SolveTwoBoneIK(upper->Position(), lower->Position(), end, target, forward);
            // The lower arm is turned first. With it parented under the upper arm, turning the
            // upper one carries it along; in the other order r.lower would be applied on top of
            // r.upper and give a different pose.
            lower->SetRotation(r.lower * lower->Rotation());
            upper->SetRotation(r.upper * upper->Rotation());
        }
        // Comes after the arm has been turned, since that also turns a hand parented to it. At
        // weight 1 the hand takes exactly the goal rotation.
        if (goal.rotationWeight > 0.0f)
            hand->SetRotation(glm::slerp(hand->Rotation(), goal.rotation, goal.rotationWeight));
    }
}

}  // namespace vantora
