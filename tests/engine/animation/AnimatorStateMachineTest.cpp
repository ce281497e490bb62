/*
 * Drives an AnimatorStateMachine directly, without a world, and checks its transitions, triggers,
 * crossfades and reports. A small definition is compiled into a controller, the fixture's machine
 * runs on it in steps of 0.1 s, and a recorder logs entered states and clip events. Tests set
 * parameters first and then step, since transitions are taken in Update. The last test compiles a
 * damaged definition and compares the logged errors one by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorStateMachine.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {

using Mode = AnimatorConditionDef::Mode;

// Records what the machine reports.
struct Recorder : AnimatorStateMachine::Listener {
    std::vector<std::string> log;
    // Must be set before the first Update, because OnStateEntered looks the state's name up
    // through it. It is not owned.
    const AnimatorController* controller = nullptr;
    void OnStateEntered(int layer, int state) override {
        log.push_back("enter " + std::to_string(layer) + ":" +
                      controller->Layers()[static_cast<std::size_t>(layer)]
                          .states[static_cast<std::size_t>(state)]
                          .name);
    }
    void OnAnimationEvent(const AnimationEvent& e) override { log.push_back("event " + e.functionName); }
};

// Has no tracks: length, looping and events are what these tests need from a clip.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}

// Idle <-> Jump on a trigger, Idle -> Run on a float, Jump back to Idle when its clip ends.
AnimatorControllerDef TestDefinition() {
    AnimatorControllerDef d;
    d.name = "Test";
    d.parameters = {{"Jump", AnimatorParameterType::Trigger, 0},
                    {"Speed", AnimatorParameterType::Float, 0},
                    {"Grounded", AnimatorParameterType::Bool, 1},
                    {"Unused", AnimatorParameterType::Trigger, 0}};
    auto jump = Clip("jump", 0.4f, false);
    jump->AddEvent(0.2f, "Apex");
    d.clips = {Clip("idle", 1.0f, true), jump, Clip("run", 0.5f, true)};
    AnimatorLayerDef l;
    l.name = "Base";
    l.states = {{"Idle", "idle", 1, "", ""}, {"Jump", "jump", 1, "", "Air"}, {"Run", "run", 1, "", ""}};
    // Run is entered above 0.5 and left below 0.5, so a speed of exactly 0.5 changes nothing in
    // either state. Jump goes back without any condition, by exit time alone: 1.0 means one full
    // pass of its 0.4 s clip.
    l.transitions = {
        {"Idle", "Jump", {{"Jump", Mode::If, 0}, {"Grounded", Mode::If, 0}}, false, 1, 0, false},
        {"Idle", "Run", {{"Speed", Mode::Greater, 0.5f}}, false, 1, 0.25f, false},
        {"Run", "Idle", {{"Speed", Mode::Less, 0.5f}}, false, 1, 0.1f, false},
        {"Jump", "Idle", {}, true, 1.0f, 0, false},
    };
    d.layers = {l};
    return d;
}

// The controller is declared before the machine, which is built from it; swapping the two would
// hand over an unset pointer.
struct MachineFixture : ::testing::Test {
    std::shared_ptr<const AnimatorController> controller = AnimatorController::Compile(TestDefinition());
    AnimatorStateMachine machine{controller};
    Recorder rec;
    MachineFixture() { rec.controller = controller.get(); }
    // Looks a parameter up by the hash of its name and gives the index that SetValue and Value
    // take.
    int P(const char* name) const { return controller->FindParameter(AnimatorStringToHash(name)); }
    std::string State() const {
        return controller->Layers()[0].states[static_cast<std::size_t>(machine.CurrentState(0))].name;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) machine.Update(0.1f, &rec);
    }
};

TEST_F(MachineFixture, TriggerIsConsumedByTheTransitionThatTakesIt) {
    Step();
    EXPECT_EQ(rec.log, std::vector<std::string>{"enter 0:Idle"});  // the default state is announced
    // Blocked by another condition: the trigger waits.
    machine.SetValue(P("Grounded"), AnimatorParameterType::Bool, 0);
    machine.SetValue(P("Jump"), AnimatorParameterType::Trigger, 1);
    // Three frames in which the trigger is set but Grounded is not: a transition needs all its
    // conditions, and one that is not taken must not use up the trigger.
    Step(3);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(machine.Value(P("Jump")), 1.0f);
    // Taken: consumed at once, and the jump plays out to its end, firing its event once.
    machine.SetValue(P("Grounded"), AnimatorParameterType::Bool, 1);
    Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_EQ(machine.Value(P("Jump")), 0.0f);
    // Covers the 0.4 s jump, passing the event at 0.2 s on the way.
    Step(4);
    EXPECT_EQ(State(), "Idle");
    // Comparing the whole log also shows that the blocked frames reported no state being entered
    // again.
    EXPECT_EQ(rec.log,
              (std::vector<std::string>{"enter 0:Idle", "enter 0:Jump", "event Apex", "enter 0:Idle"}));
    // A trigger no transition tests stays set.
    machine.SetValue(P("Unused"), AnimatorParameterType::Trigger, 1);
    Step(5);
    EXPECT_EQ(machine.Value(P("Unused")), 1.0f);
}

TEST_F(MachineFixture, NumbersCrossfadeAndTypeChecks) {
    EXPECT_FALSE(machine.SetValue(P("Speed"), AnimatorParameterType::Int, 2));  // wrong type
    EXPECT_FALSE(machine.SetValue(-1, AnimatorParameterType::Float, 2));
    ASSERT_TRUE(machine.SetValue(P("Speed"), AnimatorParameterType::Float, 0.6f));
    Step();
    // CurrentState names the target as soon as the crossfade begins, not when it ends.
    EXPECT_EQ(State(), "Run");
    EXPECT_TRUE(machine.InTransition(0));  // a 0.25 s crossfade spans three 0.1 s frames
    Step();
    EXPECT_TRUE(machine.InTransition(0));
    machine.SetValue(P("Speed"), AnimatorParameterType::Float, 0.0f);  // not interrupted meanwhile
    // The third frame brings the crossfade to 0.3 s, past its 0.25 s. Speed has been 0 since
    // before this step, yet Run is still current, because the way back is not taken while the
    // blend is running.
    Step();
    EXPECT_FALSE(machine.InTransition(0));
    EXPECT_EQ(State(), "Run");
    // Lifted again before the next step, or the waiting return to Idle would be taken there.
    machine.SetValue(P("Speed"), AnimatorParameterType::Float, 0.6f);
    machine.SetValue(P("Speed"), AnimatorParameterType::Float, 0.5f);  // not below 0.5: stays
    Step();
    EXPECT_EQ(State(), "Run");
    machine.SetValue(P("Speed"), AnimatorParameterType::Float, 0.4f);
    // 0.4 is below the limit, so the machine leaves Run in this very frame.
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST(AnimatorController, BadDefinitionsNameWhatIsWrongAndKeepTheRest) {
    std::vector<std::string> errors;
    const int id = Log::AddListener([&](Log::Level level, const std::string& line) {
        if (level == Log::Level::Error) errors.push_back(line);
    });
    AnimatorControllerDef d = TestDefinition();
    d.name = "Broken";
    d.parameters.push_back({"Speed", AnimatorParameterType::Int, 0});
    // Carries two mistakes, an unknown clip and a bool given as speed parameter, so the six
    // additions here lead to seven errors.
    d.layers[0].states.push_back({"Fly", "fly", 1, "Grounded", ""});
    d.layers[0].transitions.push_back({"Idle", "Swim", {}, false, 1, 0, false});
    d.layers[0].transitions.push_back({"Idle", "Run", {{"Missing", Mode::If, 0}}, false, 1, 0, false});
    d.layers[0].transitions.push_back({"Idle", "Run", {{"Speed", Mode::If, 0}}, false, 1, 0, false});
    d.layers.push_back(AnimatorLayerDef{"Empty", 1, "", {}, {}});
    // Compile still returns a controller after errors, built from the parts that hold up.
    const auto c = AnimatorController::Compile(d);
    // Removed before the checks, since a failing ASSERT leaves the test and the listener would
    // keep a reference to a dead vector.
    Log::RemoveListener(id);

    const char* expected[] = {
        "'Broken': parameter 'Speed' is defined twice",
        "layer 'Base' state 'Fly': field clip names unknown clip 'fly'",
        "state 'Fly': field speedParameter 'Grounded' is not a float parameter",
        "(Idle -> Swim): field to names an unknown state",
        "(Idle -> Run): condition names unknown parameter 'Missing'",
        "(Idle -> Run): condition on 'Speed' does not fit the parameter's type",
        "layer 'Empty': has no states",
    };
    // Both lists are walked by one index below, so their lengths have to match first. The errors
    // must also come in this order.
    ASSERT_EQ(errors.size(), std::size(expected));
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
    // The layer without states is dropped, while Base stays in spite of its faulty entries.
    ASSERT_EQ(c->Layers().size(), 1u);
    EXPECT_EQ(c->Layers()[0].transitions.size(), 4u);  // the four good ones
}

}  // namespace
}  // namespace vantora
