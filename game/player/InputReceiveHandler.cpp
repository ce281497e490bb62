/*
 * Polls touch 0 of the shared input handler each frame and passes its press, hold and release to
 * the receivers found by CastReceivers. OnTouchDown records where the touch began, OnTouch
 * compares against it to detect a drag, and OnTouchUp delivers the release unless a drag was
 * found, then clears the drag.
 */
#include "game/player/InputReceiveHandler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/Input.h"

namespace vantora::game {

InputReceiveHandler::InputReceiveHandler(Camera* camera) : myCamera(camera) {}

Input& InputReceiveHandler::In() {
    return Input::GetInputHandler();
}

void InputReceiveHandler::CastReceivers(Vector2 screenPoint, std::vector<IInputReceiver*>& out) {
    // Cleared before the camera check, so a lost camera yields no receivers instead of the
    // previous ones.
    out.clear();
    Camera* cam = myCamera.Get();
    if (!cam) return;
    hitObjects.clear();
    const ViewRay ray = cam->ScreenPointToRay(screenPoint);
    if (raycastAll) {
        raycastAll(ray, hitObjects);
    } else {
        for (const RaycastHit& hit : Physics::RaycastAll(ray.origin, ray.direction))
            if (hit.collider) hitObjects.push_back(&hit.collider->GetGameObject());
    }
    for (GameObject* g : hitObjects)
        if (g)
            if (IInputReceiver* r = g->GetComponent<IInputReceiver>()) out.push_back(r);
}

void InputReceiveHandler::Update() {
    if (cooldown > 0) {
        // The frame that uses up the cooldown is still inactive; input resumes on the next one.
        cooldown -= Time::DeltaTime();
        isActive = false;
        return;
    }
    isActive = true;
    if (In().GetTouchDown(0)) OnTouchDown(0);
    if (In().GetTouch(0)) OnTouch(0);
    if (In().GetTouchUp(0)) OnTouchUp(0);
    if (!checkHover || !myCamera || In().IsOverGUI(0)) {
        // Emptied so that hover never keeps receivers from an earlier frame.
        currentHits.clear();
        return;
    }
    CastReceivers(In().TouchPosition(), currentHits);
}

void InputReceiveHandler::OnTouchDown(int id) {
    if (!isActive || !myCamera || In().IsOverGUI(id)) return;
    touchDownPosition = In().TouchPosition();
    if (isDragging) return;
    CastReceivers(touchDownPosition, scratch);
    for (IInputReceiver* r : scratch) r->OnTouchDown();
}

void InputReceiveHandler::OnTouch(int id) {
    if (!isActive || !myCamera || In().IsOverGUI(id)) return;
    if (blockDragging) {
        isDragging = false;
    } else {
        const Vector2 d = In().TouchPosition() - touchDownPosition;
        // Compares squares to spare a root: with 8 pixels, a move of (6, 6) gives 72 > 64 and is a
        // drag, (5, 5) gives 50 and is not. Moving back does not undo it.
        if (glm::dot(d, d) > dragDistance * dragDistance) isDragging = true;
    }
    if (useOnTouchRaycast && !isDragging) {
        CastReceivers(In().TouchPosition(), scratch);
        for (IInputReceiver* r : scratch) r->OnTouch();
    }
}

void InputReceiveHandler::OnTouchUp(int id) {
    if (!isActive || !myCamera) return;
    if (!In().IsOverGUICast(id) && !isDragging) {
        CastReceivers(In().TouchPosition(), scratch);
        for (IInputReceiver* r : scratch) r->OnTouchUp();
    }
    isDragging = false;
}

}  // namespace vantora::game
