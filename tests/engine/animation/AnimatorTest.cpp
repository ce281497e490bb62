/*
 * Runs the animation system through Animator components on the shared humanoid rig, and once on a
 * two-object scene with a hand-made controller. The tests set parameters, layer weights or goals,
 * advance the World in fixed slices of time, and then read back state names, event lists, log
 * lines or joint rotations. Hooks and receivers store what they are told in plain vectors, so the
 * order and number of calls can be compared with an exact list. No test depends on real time;
 * frame counts alone decide how far the clips have run.
 */
#include <gtest/gtest.h>
#include "tests/engine/animation/TestRig.h"

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAnimation.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

GameObject& BuildRig(World& world, const char* name = "Model") {
    return vantora::test::BuildHumanoidRig(world, name);
}

// The path is relative to the root, with slashes between the levels, as in "Hips/Spine/Head". The
// result of Find is dereferenced unchecked, so the name must match a joint that the rig builder
// creates.
Transform& Joint(GameObject& root, const char* name) {
    return *root.GetTransform().Find(name);
}

// Collects log lines of one level while alive.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    explicit LogCapture(Log::Level level) {
        // The lambda keeps a pointer to this object, so a capture has to stay where it was
        // constructed for as long as it listens.
        id = Log::AddListener([this, level](Log::Level l, const std::string& line) {
            if (l == level) lines.push_back(line);
        });
    }
    // Unregistering first matters: a line logged afterwards would otherwise be pushed into a
    // vector that no longer exists.
    ~LogCapture() { Log::RemoveListener(id); }
};

// The guards' attack hook as the game writes it: cycles Attack_Index 1, 2, 3, 0, ...
struct AttackCycle : StateMachineBehaviour {
    int attackIndex = 0;
    std::vector<std::string> entered;
    // The state being entered was already chosen when this runs, so the new index decides the next
    // entry, not this one. Starting from 0, the first entry records Shoot_0 and sets 1; the fourth
    // records Shoot_3 and sets 0 again.
    void OnStateEnter(Animator& animator, int layerIndex, int stateIndex) override {
        entered.emplace_back(animator.Controller()
                                 ->Layers()[static_cast<std::size_t>(layerIndex)]
                                 .states[static_cast<std::size_t>(stateIndex)]
                                 .name);
        attackIndex = attackIndex < 3 ? attackIndex + 1 : 0;
        animator.SetInteger("Attack_Index", attackIndex);
    }
};

// An animation event receiver on the model, counting by name.
struct Receiver : Component, AnimationEventReceiver {
    std::vector<std::string> events;
    void OnAnimationEvent(const AnimationEvent& e) override { events.push_back(e.functionName); }
};

TEST(HumanoidAnimation, ControllersCompileCleanlyAndBindTheWholeRig) {
    // Listening begins before the controllers are requested, so that messages from building them
    // and from binding them to the rig both count.
    LogCapture errors(Log::Level::Error), warnings(Log::Level::Warning);
    World world;
    for (const auto& controller : {HumanoidAnimation::Ninja(), HumanoidAnimation::Guard()}) {
        GameObject& rig = BuildRig(world);
        auto& animator = rig.AddComponent<Animator>(controller);
        world.Step(0.02f);
        EXPECT_EQ(animator.GetCurrentStateName(0), "Idle_0");
    }
    // The streamed front() is evaluated only when the expectation fails, which means the vector
    // has a line; on success the empty vector is not touched.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    const auto& ninja = *HumanoidAnimation::Ninja();
    for (const char* layer : {"Base Layer", "Brute", "Melee", "ArmsRanged_Single", "ArmsRanged_2handed"})
        EXPECT_GE(ninja.FindLayer(layer), 0) << layer;
}

TEST(Animator, AttackHookCyclesTheGuardsShotsAndShootEventsFire) {
    World world;
    GameObject& rig = BuildRig(world);
    auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Guard());
    auto& receiver = rig.AddComponent<Receiver>();
    auto cycle = std::make_shared<AttackCycle>();
    // The test keeps its own shared pointer to the hook, so it can read the recorded entries while
    // the animator calls it.
    animator.AddBehaviour("Attack", cycle);
    EXPECT_EQ(animator.GetBehaviour<AttackCycle>(), cycle.get());

    animator.SetBool("Attack", true);
    std::vector<int> indices;
    // Stops at the fifth entry, which proves the wrap back to Shoot_0. The cap of 400 frames, 8
    // seconds of animation, makes a stuck state machine fail the comparison below instead of
    // hanging.
    for (int frame = 0; frame < 400 && cycle->entered.size() < 5; ++frame) {
        const std::size_t before = cycle->entered.size();
        world.Step(0.02f);
        // Read straight after the step that entered a state, so this is the value the hook has
        // just set: 1 after Shoot_0, 2 after Shoot_1.
        if (cycle->entered.size() > before) indices.push_back(animator.GetInteger("Attack_Index"));
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(cycle->entered,
              (std::vector<std::string>{"Shoot_0", "Shoot_1", "Shoot_2", "Shoot_3", "Shoot_0"}));
    // One shot each in steady, quick and slow, two in double: five before the fifth entry.
    EXPECT_EQ(std::count(receiver.events.begin(), receiver.events.end(), "Shoot"), 5);

    // Letting go of "Attack" returns the layer to its empty state; no more shots.
    animator.SetBool("Attack", false);
    // 0.6 seconds, enough for the layer to leave the shot it was in before its state is checked.
    for (int i = 0; i < 30; ++i) world.Step(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(animator.GetLayerIndex("Attack")), "Empty");
    // The total is taken only once the layer is empty, since a shot may still fire on the way out.
    // Two more seconds must then leave it unchanged.
    const auto shots = std::count(receiver.events.begin(), receiver.events.end(), "Shoot");
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    EXPECT_EQ(std::count(receiver.events.begin(), receiver.events.end(), "Shoot"), shots);
}

TEST(HumanoidAnimation, IndicesOutOfRangeStillStrikeAndStopWalking) {
    World world;
    GameObject& rig = BuildRig(world);
    auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Ninja());
    const int melee = animator.GetLayerIndex("Melee");
    animator.SetLayerWeight(melee, 1.0f);
    // Neither 9 nor -1 belongs to a state with its own number. The controller has to fall back to
    // Strike_0 and Idle_0, or the character would be stuck without an attack or unable to stop
    // walking.
    animator.SetInteger("Attack_Index", 9);
    animator.SetInteger("Idle_Index", -1);
    animator.SetBool("Walking", true);
    animator.SetBool("Attack", true);
    // One step is enough for the strike to be the current state, while the base layer has only
    // begun its change to walking.
    world.Step(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(melee), "Strike_0");
    animator.SetBool("Walking", false);
    for (int i = 0; i < 20; ++i)
        world.Step(0.02f);  // past the crossfade into the walk, which is not interrupted
    EXPECT_EQ(animator.GetCurrentStateName(0), "Idle_0");
}

TEST(Animator, WalkFootstepsFollowMoveSpeedAndReachOnlyThisObject) {
    World world;
    GameObject& rig = BuildRig(world);
    auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Ninja());
    auto& receiver = rig.AddComponent<Receiver>();
    // Sits on a child joint of the animated object and must stay empty: events go to receivers
    // beside the animator, not down the hierarchy.
    auto& childReceiver = Joint(rig, "Hips").GetGameObject().AddComponent<Receiver>();
    int callbacks = 0;
    // The comparison adds 1 for a footstep and 0 for any other event.
    animator.SetEventCallback([&](const AnimationEvent& e) { callbacks += e.functionName == "Footstep"; });
    animator.SetBool("Walking", true);
    // The step length of 1/32 and its sums are exact in binary floating point, so 32 steps at
    // speed 2 reach 2.0 without rounding. That keeps the fifth footstep, right on the loop
    // boundary, from being missed.
    animator.SetFloat("MoveSpeed", 2.0f);
    // 32 frames of 1/32 s at double speed = two walk cycles: steps at 0, 0.5, 1, 1.5 and 2 cycle-seconds.
    for (int i = 0; i < 32; ++i) world.Step(1.0f / 32.0f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Walk");
    // The receiver component and the callback each get all five events; neither way of listening
    // takes them from the other.
    EXPECT_EQ(receiver.events, std::vector<std::string>(5, "Footstep"));
    EXPECT_EQ(callbacks, 5);
    EXPECT_TRUE(childReceiver.events.empty());
    // The legs swing: the left thigh is no longer at rest.
    EXPECT_GT(glm::angle(Joint(rig, "Hips/LegUpper.L").LocalRotation()), 0.1f);
}

TEST(Animator, LayerWeightsBlendOverlays) {
    AnimatorControllerDef d;
    d.name = "Blend";
    auto rest = std::make_shared<AnimationClip>(), raise = std::make_shared<AnimationClip>();
    rest->name = "rest";
    // Both keys hold the same rotation, here and in the raised clip, so the blended angle depends
    // on the layer weight alone and not on how far the clip has played.
    rest->AddTrack("Arm", AnimationTrack::Property::LocalRotation, {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
    raise->name = "raise";
    raise->AddTrack("Arm", AnimationTrack::Property::LocalRotation, {{0, {-90, 0, 0}}, {1, {-90, 0, 0}}});
    d.clips = {rest, raise};
    d.layers = {AnimatorLayerDef{"Base", 1, "", {{"Rest", "rest", 1, "", ""}}, {}},
                AnimatorLayerDef{"Overlay", 0.25f, "", {{"Raise", "raise", 1, "", ""}}, {}}};
    const auto controller = AnimatorController::Compile(d);

    World world;
    GameObject& root = world.CreateGameObject("root");
    // The name must equal the path used in the tracks, as that is how a clip finds the object it
    // moves.
    GameObject& arm = world.CreateGameObject("Arm", &root.GetTransform());
    auto& animator = root.AddComponent<Animator>(controller);
    EXPECT_EQ(animator.GetLayerIndex("Overlay"), 1);
    EXPECT_EQ(animator.GetLayerIndex("Missing"), -1);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.25f);
    animator.SetLayerWeight(0, 0.0f);  // the base layer always counts fully
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1.0f);
    const float weights[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
    // Each angle is the weight times 90 degrees: 0.25 gives 22.5 and 0.5 gives 45. A weight of 2
    // is held at 1 and still gives 90. The clip turns by -90, but glm::angle reports the size of
    // the turn without its sign.
    const float degrees[] = {0.0f, 22.5f, 45.0f, 90.0f, 90.0f};
    for (std::size_t i = 0; i < std::size(weights); ++i) {
        animator.SetLayerWeight(1, weights[i]);
        world.Step(0.02f);
        EXPECT_NEAR(glm::degrees(glm::angle(arm.GetTransform().LocalRotation())), degrees[i], 0.05f)
            << weights[i];
    }
    // A disabled animator leaves the pose alone.
    animator.SetEnabled(false);
    // With the animator still running, this weight would bring the arm back to 0 degrees; the 90
    // degrees checked below show that the step wrote no pose.
    animator.SetLayerWeight(1, 0.0f);
    world.Step(0.02f);
    EXPECT_NEAR(glm::degrees(glm::angle(arm.GetTransform().LocalRotation())), 90.0f, 0.05f);
}

TEST(Animator, HandGoalAndLookAtAreSolvedAfterThePose) {
    World world;
    GameObject& rig = BuildRig(world);
    auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Ninja());
    Transform& hand = Joint(rig, "Hips/Spine/ArmUpper.R/ArmLower.R/Hand.R");
    Transform& head = Joint(rig, "Hips/Spine/Head");
    // Within reach of the arm: in the rest pose the right shoulder is at (0.25, 1.55, 0), about
    // 0.43 from the goal, and the two arm bones add up to 0.58.
    const Vector3 goal{0.45f, 1.4f, 0.35f};
    animator.SetIKPosition(AvatarIKGoal::RightHand, goal);
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    // At the height of the resting head, 1 + 0.2 + 0.45 = 1.65, and equally far along X and Z, so
    // the expected turn is a yaw of 45 degrees.
    animator.SetLookAtPosition({3, 1.65f, 3});
    animator.SetLookAtWeight(1.0f);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_LT(glm::length(hand.Position() - goal), 0.01f);
    EXPECT_NEAR(head.Yaw(), 45.0f, 1.0f);
    // Weight 0 hands the arm back to the clip.
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
    world.Step(0.02f);
    EXPECT_GT(glm::length(hand.Position() - goal), 0.2f);
}

TEST(Animator, UnknownOrMistypedParametersWarnOnceEach) {
    LogCapture warnings(Log::Level::Warning);
    World world;
    GameObject& rig = BuildRig(world);
    auto& animator = rig.AddComponent<Animator>(HumanoidAnimation::Ninja());
    // Six bad writes but only two different mistakes: a name the controller lacks, and a bool
    // written as an integer. The repeats must stay silent, or a call made each frame would flood
    // the log.
    for (int i = 0; i < 3; ++i) {
        animator.SetBool("Jumping", true);
        animator.SetInteger("Walking", 2);
    }
    EXPECT_FALSE(animator.GetBool("Jumping"));
    // The mistyped write is dropped, not converted; otherwise the 2 would read back as true.
    EXPECT_FALSE(animator.GetBool("Walking"));
    // Counted after the reads above, so asking for the missing "Jumping" must not add a warning of
    // its own. ASSERT ends the test here if lines are absent, because the next checks index them.
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("'Jumping' does not exist"), std::string::npos);
    EXPECT_NE(warnings.lines[1].find("'Walking' has another type"), std::string::npos);
    // Triggers by id, as game code caches them.
    const std::int32_t recoil = Animator::StringToHash("Recoil");
    // No step runs between setting and reading, so no transition can use up the trigger first.
    animator.SetTrigger(recoil);
    EXPECT_TRUE(animator.GetTrigger("Recoil"));
    animator.ResetTrigger(recoil);
    EXPECT_FALSE(animator.GetTrigger("Recoil"));
}

}  // namespace
}  // namespace vantora
