/*
 * Tests how raw input frames become touches, button and key edges, and a steering vector. An input
 * state is advanced once per frame and reports changes against the frame before, so the order and
 * number of Advance calls are part of each test. Touch scripts and steering cases are tables run
 * by parameterized tests; the mouse, key and range tests reuse one raw frame and alter it between
 * steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

namespace vantora {
namespace {

// Where each finger is on one frame of a script; absent = lifted.
struct Contact {
    // The device's own contact number. Tests use arbitrary values such as 7 or 9 to show that it
    // differs from the small finger id reported in a touch.
    std::int64_t id;
    float x, y;
    bool canceled = false;
};

// Expected touch list entry on one frame.
struct Seen {
    // The id the input state assigns, starting from 0. Entries are matched by position, so the
    // order of the touch list is checked too.
    int fingerId;
    TouchPhase phase;
    float x, y, dx, dy;
};

struct PhaseCase {
    const char* name;
    // One inner list per frame. Both outer lists need the same length: the test reads as many
    // frames as there are expected ones.
    std::vector<std::vector<Contact>> frames;
    std::vector<std::vector<Seen>> expected;
};

class TouchPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TouchPhases, FollowScriptedContacts) {
    const PhaseCase& c = GetParam();
    ScriptedInputSource source;
    for (const auto& contacts : c.frames) {
        RawInputFrame& f = source.Add();
        f.screenWidth = 800;
        f.screenHeight = 600;
        for (const Contact& k : contacts) f.AddContact(k.id, {k.x, k.y}, k.canceled);
    }
    InputState state;
    RawInputFrame raw;
    // The source is fully scripted by now; each pass reads one frame and advances the state
    // exactly once.
    for (std::size_t frame = 0; frame < c.expected.size(); ++frame) {
        source.ReadFrame(raw);
        state.Advance(raw);
        const auto& want = c.expected[frame];
        ASSERT_EQ(state.TouchCount(), static_cast<int>(want.size())) << "frame " << frame;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const Touch* t = state.GetTouch(static_cast<int>(i));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->fingerId, want[i].fingerId) << "frame " << frame << " touch " << i;
            EXPECT_EQ(t->phase, want[i].phase) << "frame " << frame << " touch " << i;
            EXPECT_EQ(t->position, glm::vec2(want[i].x, want[i].y)) << "frame " << frame << " touch " << i;
            EXPECT_EQ(t->deltaPosition, glm::vec2(want[i].dx, want[i].dy))
                << "frame " << frame << " touch " << i;
        }
    }
}

using P = TouchPhase;
// A touch outlives its contact by one frame. In the first script contact 7 moves from (100, 100)
// to (120, 90), a delta of (20, -10), then rests; when it vanishes it is Ended at its last
// position with no delta, and the frame after is empty. An ending touch still holds its finger id,
// which is why the finger landing in the last script gets 1 and not 0. A canceled contact reports
// its final move in the same frame and gets no Ended.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TouchPhases,
    ::testing::Values(
        PhaseCase{"BeganMovedStationaryEnded",
                  {{{7, 100, 100}}, {{7, 120, 90}}, {{7, 120, 90}}, {}, {}},
                  {{{0, P::Began, 100, 100, 0, 0}},
                   {{0, P::Moved, 120, 90, 20, -10}},
                   {{0, P::Stationary, 120, 90, 0, 0}},
                   {{0, P::Ended, 120, 90, 0, 0}},
                   {}}},
        // The second finger gets id 1; after the first lifts, a new finger takes the free id 0.
        PhaseCase{"FingerIdsReuseLowestFree",
                  {{{7, 10, 10}}, {{7, 10, 10}, {9, 50, 50}}, {{9, 50, 50}}, {{9, 50, 50}, {11, 5, 5}}},
                  {{{0, P::Began, 10, 10, 0, 0}},
                   {{0, P::Stationary, 10, 10, 0, 0}, {1, P::Began, 50, 50, 0, 0}},
                   {{0, P::Ended, 10, 10, 0, 0}, {1, P::Stationary, 50, 50, 0, 0}},
                   {{1, P::Stationary, 50, 50, 0, 0}, {0, P::Began, 5, 5, 0, 0}}}},
        PhaseCase{"CanceledThenGone",
                  {{{3, 1, 1}}, {{3, 4, 1, true}}, {}},
                  {{{0, P::Began, 1, 1, 0, 0}}, {{0, P::Canceled, 4, 1, 3, 0}}, {}}},
        // A finger lifted and put down again between two frames is a new touch: Ended, then Began.
        PhaseCase{"LiftAndLandSameFrameIsNewTouch",
                  {{{1, 1, 1}}, {{2, 8, 8}}, {{2, 8, 8}}},
                  {{{0, P::Began, 1, 1, 0, 0}},
                   {{0, P::Ended, 1, 1, 0, 0}, {1, P::Began, 8, 8, 0, 0}},
                   {{1, P::Stationary, 8, 8, 0, 0}}}}),
    [](const auto& test) { return test.param.name; });

// Follows one click through press, drag and release. The first Advance, with no button down, gives
// the press something to differ from.
TEST(InputState, MouseLeftButtonActsAsOneTouch) {
    InputState state;
    RawInputFrame f;
    f.mousePosition = {30, 40};
    state.Advance(f);
    EXPECT_EQ(state.TouchCount(), 0);

    // The buttons are a bit mask: 1 is the left button, 2 the right.
    f.mouseButtons = 1;
    state.Advance(f);
    ASSERT_EQ(state.TouchCount(), 1);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(state.GetTouch(0)->fingerId, 0);
    EXPECT_TRUE(state.GetMouseButtonDown(0));

    f.mousePosition = {35, 40};
    state.Advance(f);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(state.GetTouch(0)->deltaPosition, glm::vec2(5, 0));
    // The button was already down on the previous frame, so only the held query is true now.
    EXPECT_FALSE(state.GetMouseButtonDown(0));
    EXPECT_TRUE(state.GetMouseButton(0));

    f.mouseButtons = 0;
    state.Advance(f);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(state.GetMouseButtonUp(0));

    // The right button is not a touch, and with the stand-in off the left one is not either.
    f.mouseButtons = 2;
    state.Advance(f);
    state.Advance(f);
    EXPECT_EQ(state.TouchCount(), 0);
    state.SetMouseAsTouch(false);
    f.mouseButtons = 1;
    state.Advance(f);
    EXPECT_EQ(state.TouchCount(), 0);
    EXPECT_TRUE(state.GetMouseButton(0));
}

TEST(InputState, OutOfRangeQueriesAnswerNothing) {
    InputState state;
    RawInputFrame f;
    f.AddContact(1, {5, 5});
    state.Advance(f);
    // GetTouch takes a position in the list, FindTouch a finger id. With one touch, position 1 is
    // just past the end, and the only finger id is 0.
    EXPECT_EQ(state.GetTouch(-1), nullptr);
    EXPECT_EQ(state.GetTouch(1), nullptr);
    EXPECT_EQ(state.FindTouch(3), nullptr);
    EXPECT_NE(state.FindTouch(0), nullptr);
    EXPECT_FALSE(state.GetMouseButton(9));
}

TEST(InputState, KeyEdgesAndBack) {
    InputState state;
    RawInputFrame f;
    f.SetKey(Key::Escape, true);
    state.Advance(f);
    EXPECT_TRUE(state.BackPressed());
    // Passing the same frame again means the key stayed down, as edges come from comparing frames.
    state.Advance(f);  // still held: pressed only on the first frame
    EXPECT_FALSE(state.BackPressed());
    EXPECT_TRUE(state.GetKey(Key::Escape));
    f.SetKey(Key::Escape, false);
    state.Advance(f);
    EXPECT_TRUE(state.GetKeyUp(Key::Escape));
    // A press shorter than a frame is reported through keysPressed.
    f.keysPressed = KeyBit(Key::Escape);
    state.Advance(f);
    EXPECT_TRUE(state.BackPressed());
    // The key is already up when the frame is read, so it counts as pressed but not as held.
    EXPECT_FALSE(state.GetKey(Key::Escape));
}

// Input and expected steering for one frame. Positive y is forward (W) and positive x is right
// (D).
struct SteeringCase {
    std::uint32_t keys;
    glm::vec2 stick;
    bool padConnected;
    glm::vec2 expected;
};

class Steering : public ::testing::TestWithParam<SteeringCase> {};

TEST_P(Steering, CombinesKeysAndStick) {
    const SteeringCase& c = GetParam();
    InputState state;
    RawInputFrame f;
    f.keysHeld = c.keys;
    f.padStick = c.stick;
    f.padConnected = c.padConnected;
    state.Advance(f);
    EXPECT_NEAR(state.Steering().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(state.Steering().y, c.expected.y, 1e-5f);
}

// W and D together give (1, 1), of length 1.414; scaled back to length 1, each part is 1/sqrt(2).
const float kDiagonal = 0.70710678f;
// The stick cases fit a dead zone of 0.2: 0.15 lies inside and gives 0, while 0.6 becomes (0.6 -
// 0.2) / (1 - 0.2) = 0.5. In the last case key and stick both push right, and the sum is held at
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Steering,
    ::testing::Values(SteeringCase{KeyBit(Key::W), {0, 0}, false, {0, 1}},
                      SteeringCase{KeyBit(Key::Down), {0, 0}, false, {0, -1}},
                      SteeringCase{KeyBit(Key::W) | KeyBit(Key::D), {0, 0}, false, {kDiagonal, kDiagonal}},
                      SteeringCase{
                          KeyBit(Key::A) | KeyBit(Key::D), {0, 0}, false, {0, 0}},  // opposite keys cancel
                      SteeringCase{0, {0.15f, 0}, true, {0, 0}},                    // inside the dead zone
                      SteeringCase{0, {0.6f, 0}, true, {0.5f, 0}},                  // rescaled past it
                      SteeringCase{0, {1, 0}, false, {0, 0}},                       // unplugged pad ignored
                      SteeringCase{KeyBit(Key::Right), {1, 0}, true, {1, 0}}),      // capped to length 1
    [](const auto& test) { return "Case" + std::to_string(test.index); });

}  // namespace
}  // namespace vantora
