/*
 * Checks how a finger's press, hold and release turn into calls on the receiver under it. Scripted
 * touches feed Input, the ray caster reports the button for any ray so geometry plays no part, and
 * each handler Update sees one phase of the touch. The touch source and the ray caster are static
 * settings that refer to locals, so they have to be replaced or cleared as those locals go.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/player/Input.h"
#include "game/player/InputReceiveHandler.h"
#include "tests/support/ScriptedTouches.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::ScriptedTouches;

namespace {
struct Button : Component, IInputReceiver {
    int touches = 0, downs = 0, ups = 0;
    void OnTouch() override { ++touches; }
    void OnTouchDown() override { ++downs; }
    void OnTouchUp() override { ++ups; }
};
}  // namespace

TEST(InputReceiveHandler, TapsReachReceiversAndDragsDoNot) {
    struct Case {
        const char* what;
        float moved;  // pixels between down and release
        bool overGui;
        int ups;
    };
    // Eight pixels still make a tap and nine make a drag, so both sides of the limit are covered.
    const Case cases[] = {
        {"a tap that moved 8 pixels", 8, false, 1},
        {"a drag of 9 pixels", 9, false, 0},
        {"a tap on a widget", 0, true, 0},
    };
    for (const Case& c : cases) {
        Input::ResetAll();
        ScriptedTouches touches;
        Input::SetTouchSource(&touches);
        World world;
        Camera& camera = world.CreateGameObject("camera").AddComponent<Camera>();
        Button& button = world.CreateGameObject("button").AddComponent<Button>();
        InputReceiveHandler::SetRaycaster(
            [&](const ViewRay&, std::vector<GameObject*>& hits) { hits.push_back(&button.GetGameObject()); });
        InputReceiveHandler handler(&camera);
        handler.useOnTouchRaycast = true;
        if (c.overGui) touches.overGui = {0};
        touches.Down(0, {300, 300});
        handler.Update();
        touches.Hold(0, {300 + c.moved, 300});
        handler.Update();
        touches.Up(0, {300 + c.moved, 300});
        handler.Update();
        EXPECT_EQ(button.ups, c.ups) << c.what;
        // The down call goes out before any movement is known, so a drag still gets one; a touch
        // on a widget gets neither call.
        EXPECT_EQ(button.downs, c.overGui ? 0 : 1) << c.what;
        EXPECT_FALSE(handler.isDragging) << c.what << ": a release ends the drag";
    }
    // During a cooldown nothing is delivered.
    ScriptedTouches touches;
    Input::SetTouchSource(&touches);
    World world;
    Camera& camera = world.CreateGameObject("camera").AddComponent<Camera>();
    Button& button = world.CreateGameObject("button").AddComponent<Button>();
    InputReceiveHandler::SetRaycaster(
        [&](const ViewRay&, std::vector<GameObject*>& hits) { hits.push_back(&button.GetGameObject()); });
    InputReceiveHandler handler(&camera);
    handler.SetCooldown(1.0f);
    touches.Down(0, {300, 300});
    handler.Update();
    EXPECT_FALSE(handler.isActive);
    EXPECT_EQ(button.downs, 0);
    // The static ray caster captured this test's button by reference; left set, it would let a
    // later handler reach a destroyed object.
    InputReceiveHandler::SetRaycaster(nullptr);
    Input::ResetAll();
}
