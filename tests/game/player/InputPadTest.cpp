/*
 * Feeds touches and steering keys to the input handler frame by frame and checks what its virtual
 * pad reports. Fixture tests script the touches through ScriptedTouches, and each VirtualPadUpdate
 * reads the current state, lets a landing thumb claim the pad or a lifted one free it, and updates
 * distance, direction and stick place. The final test goes through the engine's InputSystem
 * instead, so there the world must step before the pad is updated. The handler is shared static
 * state, so it is reset around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/Input.h"
#include "tests/support/ScriptedTouches.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::ScriptedTouches;

namespace {
// Differs from the points where thumbs land, so a pad that floated to the thumb can be told from
// one that stayed at rest.
constexpr Vector2 kRest{100, 100};

// The handler reads from the fixture's own touches object, so TearDown resets it before that
// object is destroyed. Stored preferences are reset too, since one test changes them.
class PadTest : public ::testing::Test {
  protected:
    ScriptedTouches touches;
    void SetUp() override {
        Input::ResetAll();
        Input::SetTouchSource(&touches);
    }
    void TearDown() override {
        Input::ResetAll();
        PlayerPreferences::Reset();
    }

    Input& In() { return Input::GetInputHandler(); }
    // Valid only after Register: with no pads Pad(0) is null, and this dereferences it.
    Input::VirtualPad& Pad() { return *In().Pad(0); }
    // Puts a single new pad in slot 0, so a test may call it again to start over with other
    // settings. The blocked bottom strip is set to 65, so a touch at y = 64 is refused and one at
    // y = 65 is accepted.
    void Register(bool inverted = false, bool snap = false) {
        Input::PadElement e;
        e.localPosition = kRest;
        Input::VirtualPad pad(e, Input::Rect{}, inverted);
        pad.snapValues = snap;
        In().InitializeVirtualPad({pad});
        In().blockBottom = 65;
    }
    void Frame() { In().VirtualPadUpdate(); }
    // Lands a thumb at `land`, then holds it at `hold`.
    void LandAndHold(Vector2 land, Vector2 hold, int finger = 0) {
        // Two frames are needed: the first claims the pad and centres it under the thumb, and only
        // the second has an offset to measure.
        touches.Down(finger, land);
        Frame();
        touches.Hold(finger, hold);
        Frame();
    }
};

void ExpectVec(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}
}  // namespace

TEST_F(PadTest, DistanceAndDirectionFromThumbOffset) {
    struct Case {
        Vector2 offset;
        float distance;
        Vector2 direction;
        Vector2 stick;
    };
    // The stick's reach is 80, and distance is the offset's length over 80, capped at one. For
    // {30, 40} the length is 50, giving 50 / 80 = 0.625 and direction {0.6, 0.8}. A zero offset
    // must give a zero direction, not a division by zero.
    const Case cases[] = {
        {{40, 0}, 0.5f, {1, 0}, {40, 0}},    {{80, 0}, 1.0f, {1, 0}, {80, 0}},
        {{300, 0}, 1.0f, {1, 0}, {80, 0}},  // beyond the rim: stick on the rim
        {{0, -40}, 0.5f, {0, -1}, {0, -40}}, {{30, 40}, 0.625f, {0.6f, 0.8f}, {30, 40}},
        {{0, 0}, 0.0f, {0, 0}, {0, 0}},
    };
    Register();
    const Vector2 land{200, 200};
    for (const Case& c : cases) {
        LandAndHold(land, land + c.offset);
        const std::string what = "offset " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y);
        EXPECT_NEAR(Pad().Distance(), c.distance, 1e-4f) << what;
        ExpectVec(Pad().Direction(), c.direction, what);
        ExpectVec(Pad().virtualPad.stickLocalPosition, c.stick, what);
        ExpectVec(Pad().virtualPad.localPosition, land, what + " (pad floats to the thumb)");
        // Lifting the thumb frees the pad, so the next case can claim it afresh.
        touches.Up(0, land);
        Frame();
    }
}

TEST_F(PadTest, SnappingToMultiplesOf45Degrees) {
    struct Case {
        float angle;
        float reported;
    };
    // An angle snaps only when it is close to a multiple of 45 degrees: 40.6 is 4.4 away and
    // becomes 45, while 40.4 is 4.6 away and stays. The negative angle and the one near 180 check
    // that snapping works all the way round.
    const Case cases[] = {{43, 45}, {30, 30}, {40.6f, 45}, {40.4f, 40.4f}, {-88, -90}, {177, 180}, {0.3f, 0}};
    Register(false, true);
    const Vector2 land{200, 200};
    for (const Case& c : cases) {
        const float r = c.angle * kDeg2Rad;
        LandAndHold(land, land + 60.0f * Vector2{std::cos(r), std::sin(r)});
        const float rr = c.reported * kDeg2Rad;
        ExpectVec(Pad().Direction(), {std::cos(rr), std::sin(rr)}, "angle " + std::to_string(c.angle));
        // Snapping turns the direction only; the distance remains 60 / 80 = 0.75.
        EXPECT_NEAR(Pad().Distance(), 0.75f, 1e-4f);
        touches.Up(0, land);
        Frame();
    }
}

TEST_F(PadTest, WhichTouchesClaimThePad) {
    struct Case {
        const char* what;
        Vector2 land;
        bool overGui;
        bool claims;
    };
    // The activation area is the lower-left quarter of a 1000 x 800 screen: x 0..500, y 0..400.
    const Case cases[] = {
        {"inside", {200, 200}, false, true},
        {"on the far corner of the area", {500, 400}, false, true},
        {"just outside the area", {501, 200}, false, false},
        {"top edge of the bottom strip", {200, 65}, false, true},
        {"inside the bottom strip", {200, 64}, false, false},
        {"on a button", {200, 200}, true, false},
    };
    Register();
    for (const Case& c : cases) {
        touches.overGui = c.overGui ? std::vector<int>{0} : std::vector<int>{};
        touches.Down(0, c.land);
        Frame();
        EXPECT_EQ(Pad().touchID == 0, c.claims) << c.what;
        // Sliding on into the field never hands the pad to a thumb that did not take it.
        touches.overGui.clear();
        // The hold lies inside the area, above the strip and off the buttons, so a refusal here
        // can only come from how the touch landed.
        touches.Hold(0, {250, 250});
        Frame();
        EXPECT_EQ(Pad().Distance() > 0, c.claims) << c.what;
        touches.Up(0, {250, 250});
        Frame();
        EXPECT_EQ(Pad().touchID, -1) << c.what;
    }
}

TEST_F(PadTest, SecondFingerNeitherTakesNorFreesThePad) {
    Register();
    LandAndHold({200, 200}, {240, 200}, 0);
    // The second finger lands inside the activation area, where it would claim a free pad. Its
    // later release must be matched by finger, or it would free the pad held by finger 0.
    touches.Set({{0, TouchPhase::Stationary, {240, 200}}, {1, TouchPhase::Began, {300, 300}}});
    Frame();
    EXPECT_EQ(Pad().touchID, 0);
    ExpectVec(Pad().virtualPad.localPosition, {200, 200}, "pad stays under the first thumb");
    touches.Set({{0, TouchPhase::Stationary, {240, 200}}, {1, TouchPhase::Ended, {300, 300}}});
    Frame();
    EXPECT_EQ(Pad().touchID, 0);
    EXPECT_NEAR(Pad().Distance(), 0.5f, 1e-4f);
}

TEST_F(PadTest, ReleaseRestsThePadAndBottomStripFreezesTheStick) {
    Register();
    LandAndHold({200, 200}, {240, 200});
    // If this position were read, the offset {40, -170} would put the stick on the rim at distance
    // 1. The expected 0.5 shows that the earlier place is kept.
    touches.Hold(0, {240, 30});  // into the bottom strip: ignored
    Frame();
    EXPECT_NEAR(Pad().Distance(), 0.5f, 1e-4f);
    ExpectVec(Pad().Direction(), {1, 0}, "stick keeps its last place");
    touches.Up(0, {240, 30});  // the release is honoured inside the strip
    Frame();
    EXPECT_EQ(Pad().touchID, -1);
    EXPECT_EQ(Pad().Distance(), 0.0f);
    ExpectVec(Pad().Direction(), {0, 0}, "direction");
    ExpectVec(Pad().virtualPad.localPosition, kRest, "back at rest");
    ExpectVec(Pad().virtualPad.stickLocalPosition, {0, 0}, "stick centred");
}

TEST_F(PadTest, InvertedLockedStaticAndTouchScheme) {
    Register(true);
    LandAndHold({200, 200}, {260, 200});
    ExpectVec(Pad().Direction(), {-1, 0}, "inverted pad pushed right");
    touches.Up(0, {260, 200});
    Frame();

    Pad().isLocked = true;
    touches.Down(0, {200, 200});
    Frame();
    EXPECT_EQ(Pad().touchID, -1) << "a locked pad takes no touch";
    // An empty frame clears the refused touch before the pad is unlocked, so the next thumb starts
    // with a landing of its own.
    touches.None();
    Frame();
    Pad().isLocked = false;

    // The "StaticPad" setting reaches the registered pad: it no longer jumps to the thumb.
    Input::SetStaticPadPreference(true);
    EXPECT_TRUE(Input::staticVirtualPads);
    // From the resting centre {100, 100} the thumb is {200, 240} away, past the rim, so distance
    // is 1. A pad that had floated to the landing point would report 40 / 80 = 0.5.
    LandAndHold({300, 300}, {300, 340});
    ExpectVec(Pad().virtualPad.localPosition, kRest, "static pad stays at rest");
    EXPECT_NEAR(Pad().Distance(), 1.0f, 1e-4f) << "measured against the resting centre";
    touches.Up(0, {300, 340});
    Frame();
    Input::SetStaticPadPreference(false);

    // A pad registered later follows the stored setting.
    Input::staticVirtualPads = false;
    PlayerPreferences::isLoaded = true;
    PlayerPreferences::staticPad = true;
    Register(false);
    EXPECT_TRUE(Input::staticVirtualPads);
    LandAndHold({300, 300}, {300, 300});
    ExpectVec(Pad().virtualPad.localPosition, kRest, "registered static");
    touches.Up(0, {300, 300});
    Frame();
    Input::SetStaticPadPreference(false);

    Input::controlScheme = Input::ControlSchemes::Touch;
    Register(false);
    // This point lies outside the lower-left quarter that limits claims in the earlier tests;
    // under the Touch scheme that limit does not apply.
    touches.Down(0, {900, 700});  // anywhere on the screen takes the pad
    Frame();
    EXPECT_EQ(Pad().touchID, 0);
    EXPECT_FALSE(Pad().virtualPad.visible);
    ExpectVec(Pad().virtualPad.localPosition, {500, 400}, "centred on the screen");
    touches.Hold(0, {500, 450});
    Frame();
    ExpectVec(Pad().Direction(), {0, 1}, "from the screen centre to the thumb");
}

TEST_F(PadTest, KeyboardSteeringDrivesAFreePad) {
    Register();
    touches.steering = {0, 1};
    Frame();
    ExpectVec(Pad().Direction(), {0, 1}, "keys up");
    EXPECT_FLOAT_EQ(Pad().Distance(), 1.0f);
    // Key steering is already a fraction, so its length is the distance, with no division by 80:
    // {0.3, 0.4} gives 0.5.
    touches.steering = {0.3f, 0.4f};
    Frame();
    EXPECT_NEAR(Pad().Distance(), 0.5f, 1e-4f);
    // A thumb takes over from the keys.
    LandAndHold({200, 200}, {200, 160});
    ExpectVec(Pad().Direction(), {0, -1}, "thumb wins");
    touches.Up(0, {200, 160});
    // The keys must be let go together with the thumb, or they would steer the pad as soon as it
    // is free.
    touches.steering = {0, 0};
    Frame();
    Frame();
    EXPECT_EQ(Pad().Distance(), 0.0f);
    // Blocked or deactivated input moves nothing.
    In().Block();
    touches.steering = {1, 0};
    Frame();
    EXPECT_EQ(Pad().Distance(), 0.0f);
    In().Unblocked();
    In().Deactivate();
    // Steering is still {1, 0} here, so the zero distance comes from Deactivate and not from idle
    // keys.
    Frame();
    EXPECT_EQ(Pad().Distance(), 0.0f);
}

TEST_F(PadTest, TapQueriesAndNoPads) {
    Input& in = In();
    in.VirtualPadUpdate();  // no pads: nothing happens
    EXPECT_EQ(in.Pad(0), nullptr);
    // The queries take a touch's index, not its finger id: this touch has index 0 and finger id 3.
    // The GUI list holds finger ids, so IsOverGUI(0) has to look for 3 there.
    touches.Down(3, {10, 300});
    EXPECT_TRUE(in.GetTouchDown(0));
    EXPECT_FALSE(in.GetTouch(0));
    EXPECT_FALSE(in.GetTouchDown(1));  // out of range
    ExpectVec(in.lastTouchPosition, {10, 300}, "stored by the down query");
    EXPECT_EQ(in.GetFingerID(0), 3);
    EXPECT_EQ(in.GetAmountOfTouches(), 0);
    touches.overGui = {3};
    EXPECT_TRUE(in.IsOverGUI(0));
    // Without an event system nothing counts as over the GUI, even though finger 3 is still
    // listed.
    touches.eventSystem = false;
    EXPECT_FALSE(in.IsOverGUI(0));
    touches.Down(3, {10, 20});
    EXPECT_FALSE(in.GetTouchDown(0)) << "bottom strip";
    touches.Up(3, {10, 20});
    EXPECT_TRUE(in.GetTouchUp(0)) << "release ignores the strip";
    touches.None();
    // Neither the refused landing nor the release at {10, 20} replaced the stored position, so it
    // is still that of the accepted touch.
    ExpectVec(in.GetSpecificTouchPosition(0), {10, 300}, "no touch: last position");
}

TEST(PadFromEngineInput, ScriptedFramesSteerThePadAndKeysToo) {
    Input::ResetAll();  // no scripted source: the engine's input system is read
    World world;
    auto script = std::make_unique<ScriptedInputSource>();
    // Appends a frame with the 1000 x 800 screen and returns it for filling in. All frames must be
    // added before the script is moved into the input system, because script is null afterwards.
    auto frame = [&]() -> RawInputFrame& {
        RawInputFrame& f = script->Add();
        f.screenWidth = 1000;
        f.screenHeight = 800;
        return f;
    };
    frame().AddContact(7, {200, 200});
    frame().AddContact(7, {200, 240});
    frame();  // lifted
    frame().SetKey(Key::D, true);
    world.AddSystem<InputSystem>(std::move(script));
    Input& in = Input::GetInputHandler();
    in.InitializeVirtualPad({Input::VirtualPad{Input::PadElement{}, Input::Rect{}, false}});
    in.blockBottom = 0;
    std::vector<float> distances;
    std::vector<Vector2> directions;
    for (int i = 0; i < 4; ++i) {
        // Stepping first lets the input system take in the next scripted frame, which the pad then
        // reads. Results are gathered on the way because each frame overwrites the last.
        world.Step(0.02f);
        in.VirtualPadUpdate();
        distances.push_back(in.Pad(0)->Distance());
        directions.push_back(in.Pad(0)->Direction());
    }
    // Landing gives 0, a push of 40 out of 80 gives 0.5, lifting gives 0 again, and the D key
    // gives a full 1.
    const std::vector<float> wantDistance{0.0f, 0.5f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < wantDistance.size(); ++i)
        EXPECT_NEAR(distances[i], wantDistance[i], 1e-5f) << i;
    ExpectVec(directions[1], {0, 1}, "thumb pushed up");
    ExpectVec(directions[3], {1, 0}, "the D key steers right");
    // This test has no fixture to tidy up after it, so it resets the shared handler itself.
    Input::ResetAll();
}
