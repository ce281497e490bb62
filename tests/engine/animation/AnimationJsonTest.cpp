/*
 * Checks that controller definitions and clips can be written to and read from JSON, and that
 * mistakes in the text are logged with their place. The round trip writes a definition, parses it,
 * compiles both versions and feeds them the same scripted inputs, comparing state names frame by
 * frame. The other tests parse short literals and look at the fields or the logged lines. Errors
 * arrive through a log listener, so a capture must exist before the call whose errors it counts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationJson.h"
#include "engine/animation/AnimatorStateMachine.h"
#include "engine/animation/HumanoidAnimation.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {

// Collects error lines for as long as it lives. The listener holds this object's address, so a
// capture must stay where it was built, and the destructor unregisters it before the address goes
// stale.
struct ErrorCapture {
    std::vector<std::string> lines;
    // Registered while the members are being initialised, so lines has to stay declared above id.
    int id = Log::AddListener([this](Log::Level l, const std::string& line) {
        if (l == Log::Level::Error) lines.push_back(line);
    });
    ~ErrorCapture() { Log::RemoveListener(id); }
};

// Drives two machines with the same inputs and compares their states frame by frame.
std::vector<std::string> Script(const std::shared_ptr<const AnimatorController>& c) {
    AnimatorStateMachine m(c);
    std::vector<std::string> states;
    auto set = [&](const char* name, AnimatorParameterType type, float v) {
        m.SetValue(c->FindParameter(AnimatorStringToHash(name)), type, v);
    };
    // Six seconds in steps of 0.02 s. The inputs change every 60, 37 and 53 frames, so they drift
    // against each other and meet in many combinations; Attack holds from frame 101 to 249.
    for (int f = 0; f < 300; ++f) {
        set("Walking", AnimatorParameterType::Bool, (f / 60) % 2 ? 1.0f : 0.0f);
        set("Attack", AnimatorParameterType::Bool, f > 100 && f < 250 ? 1.0f : 0.0f);
        set("Attack_Index", AnimatorParameterType::Int, static_cast<float>((f / 37) % 4));
        set("Idle_Index", AnimatorParameterType::Int, static_cast<float>((f / 53) % 3));
        m.Update(0.02f, nullptr);
        std::string s;
        // One string per frame joins the current state of each layer, so a difference in a single
        // layer is enough to make two runs unequal.
        for (std::size_t l = 0; l < c->Layers().size(); ++l)
            s += c->Layers()[l].states[static_cast<std::size_t>(m.CurrentState(static_cast<int>(l)))].name +
                 " ";
        states.push_back(s);
    }
    return states;
}

TEST(AnimationJson, HumanoidDefinitionsRoundTripAndBehaveTheSame) {
    ErrorCapture errors;
    for (const auto& def : {HumanoidAnimation::NinjaDefinition(), HumanoidAnimation::GuardDefinition()}) {
        const std::string text = AnimationJson::ControllerToJson(def);
        const auto parsed = AnimationJson::ParseController(text, def.name + ".json");
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(AnimationJson::ControllerToJson(*parsed), text);  // stable when written again
        const auto original = AnimatorController::Compile(def), reread = AnimatorController::Compile(*parsed);
        EXPECT_EQ(reread->Channels().size(), original->Channels().size());
        const auto states = Script(original);
        // Guards the next comparison: two machines that never left their first state would also
        // agree.
        EXPECT_GT(std::set<std::string>(states.begin(), states.end()).size(),
                  6u);  // the script visits many states
        // The lists are compared in order, so a switch that comes one frame late fails as well.
        EXPECT_EQ(Script(reread), states);
    }
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(AnimationJson, ClipReadsTracksAndEventsAndUsesTheHumanoidSet) {
    const auto clip = AnimationJson::ParseClip(R"({"name": "press", "length": 0.3,
        "tracks": [{"path": "Cap", "property": "position", "interpolation": "linear",
                    "keys": [[0, 0, 0, 0], [0.15, 0, -0.05, 0], [0.3, 0, 0, 0]]}],
        "events": [{"time": 0.3, "function": "Pressed", "int": 2}]})",
                                               "button.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 1u);
    // Halfway between the keys at 0 and 0.15 s, so y is half of -0.05.
    EXPECT_NEAR(clip->tracks[0].Evaluate(0.075f).y, -0.025f, 1e-6f);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].intParameter, 2);

    const auto def = AnimationJson::ParseController(R"({"name": "Mini", "clipSet": "humanoid",
        "parameters": [{"name": "Walking", "type": "bool", "default": false}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle_breathe"}, {"name": "Walk", "clip": "walk"}],
                    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [["Walking", "if"]]}]}]})",
                                                    "mini.json");
    ASSERT_TRUE(def.has_value());
    // The text lists no clips of its own; they come from the named clip set.
    EXPECT_EQ(def->clips.size(), HumanoidAnimation::Clips().size());
    // A transition that gives conditions but no exit time must not wait for its clip.
    EXPECT_FALSE(def->layers[0].transitions[0].hasExitTime);
}

TEST(AnimationJson, MistakesNameSourcePlaceAndExpectation) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text holds one mistake, and the message is matched as a part of the logged line.
    const Case cases[] = {
        {"[1, 2", "bad.json: not valid JSON"},
        {R"({"name": "c", "layers": [{"name": "L", "states": [{"name": 3}]}]})",
         "bad.json: layers[0].states[0].name: expected a string"},
        {R"({"name": "c", "parameters": [{"name": "p", "type": "colour"}]})",
         "parameters[0].type: expected bool, int, float or trigger"},
        {R"({"name": "c", "layers": [{"name": "L", "transitions": [{"to": "A", "conditions": [["p", "sometimes"]]}]}]})",
         "layers[0].transitions[0].conditions[0]: expected [parameter, if|ifNot"},
        {R"({"name": "c", "clips": [{"name": "k", "length": 1, "tracks": [{"property": "colour", "keys": []}]}]})",
         "clips[0].tracks[0].property: expected position, rotation or scale"},
        {R"({"name": "c", "clips": [{"name": "k", "length": 1, "tracks": [{"keys": [[0, 1, 2]]}]}]})",
         "clips[0].tracks[0].keys[0]: expected [time, x, y, z]"},
        {R"({"name": "c", "clipSet": "robot"})", "clipSet: unknown clip set 'robot'"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so the count below starts from zero each time.
        ErrorCapture errors;
        AnimationJson::ParseController(c.text, "bad.json");
        // Exactly one line: a mistake must not set off follow-up errors. Stopping here also keeps
        // lines[0] from being read when nothing was logged.
        ASSERT_EQ(errors.lines.size(), 1u) << c.text;
        EXPECT_NE(errors.lines[0].find(c.message), std::string::npos) << errors.lines[0];
    }
    ErrorCapture errors;
    EXPECT_EQ(AnimationJson::LoadClip("/nonexistent/clip.json"), nullptr);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("/nonexistent/clip.json: cannot open"), std::string::npos);
}

}  // namespace
}  // namespace vantora
