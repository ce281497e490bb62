#pragma once
// Forwards taps to the scene objects under the finger that implement IInputReceiver: a ray from the
// camera through the touch meets colliders, and each hit object's receiver is called. A touch that
// moves farther than `dragDistance` becomes a drag and delivers no release.
#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/player/IInputReceiver.h"

namespace vantora::game {

class Input;

class InputReceiveHandler {
  public:
    // Fills `hits` with every object a ray meets, at any distance; without one the physics world's
    // colliders are cast against.
    using RaycastAll = std::function<void(const ViewRay& ray, std::vector<GameObject*>& hits)>;
    static void SetRaycaster(RaycastAll raycaster) { raycastAll = std::move(raycaster); }

    explicit InputReceiveHandler(Camera* camera);

    // Once per frame, by the owner.
    void Update();
    // Inactive for `seconds`.
    void SetCooldown(float seconds) { cooldown = seconds; }
    void SetCamera(Camera* camera) { myCamera.Reset(camera); }
    void OnTouchDown(int id);
    void OnTouch(int id);
    void OnTouchUp(int id);

    bool blockDragging = false;
    bool isActive = true;
    bool isDragging = false;
    bool useOnTouchRaycast = false;  // deliver OnTouch every held frame
    bool checkHover = false;         // track the receivers under the pointer every frame
    float cooldown = 0;
    float dragDistance = 8;  // pixels
    Vector2 touchDownPosition{0.0f};
    // Receivers under the pointer this frame (hover).
    const std::vector<IInputReceiver*>& CurrentHits() const { return currentHits; }

  private:
    static inline RaycastAll raycastAll;
    // Receivers on the objects under `screenPoint`.
    void CastReceivers(Vector2 screenPoint, std::vector<IInputReceiver*>& out);

    // The process-wide handler, read afresh so a replaced one is never stale.
    static Input& In();

    Handle<Camera> myCamera;
    std::vector<IInputReceiver*> currentHits;
    std::vector<IInputReceiver*> scratch;
    std::vector<GameObject*> hitObjects;
};

}  // namespace vantora::game
