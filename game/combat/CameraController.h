#pragma once
// The level's camera rig: glides after what it follows (or sits on an anchor), zooms by field of
// view, shakes on hits and switches between the default and the stealth renderer set-ups.
// It drives the engine Camera on its object (field of view, renderer index, enabled) when there is one.
#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"

namespace vantora::game {

class CameraController : public Component {
  public:
    enum class RendererIndex : std::int32_t { DefaultRenderer = 0, StealthRenderer = 1 };

    // The first rig created in `world` that still lives (its GameContext's camera), or null.
    static CameraController* Of(World& world) { return GameContext::Of(world).camera.Get(); }
    // Shakes the rig of `world`, when there is one.
    static void Shake(World& world, float power, float duration, int amountOfWaves, bool highPrio,
                      bool decreaseOverTime);

    std::string TypeName() const override { return "CameraController"; }
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Follows `follow`; unless `onlyAsTarget`, jumps to its position plus `offset` at once.
    void SetFollowingObject(GameObject* follow, bool onlyAsTarget, bool unsmooth);
    // Stops following; the camera settles on its last target.
    void RemoveFollowingObject();
    // Pins the camera to `position` on behalf of `anchorObject`.
    void SetAnchor(Vector3 position, GameObject* anchorObject);
    // Unpins, only when `anchorObject` is the one that pinned it.
    void ResetAnchor(GameObject* anchorObject);
    void SetFOV(float fov);
    // Back to the starting field of view, eased over `time` seconds or at once.
    void ResetFov(bool transition, float time);
    void TransitionFOV(float targetFov, float time);
    void ResetRotation();
    void ToggleCamera(bool on);
    void SetRenderer(RendererIndex index);
    void ResetRenderer();
    void SetToFPS(bool on);
    void _Shake(float power, float duration, int amountOfWaves, bool highPrio, bool decreaseOverTime);

    bool InFPS() const { return inFPS; }
    RendererIndex CurrentRenderer() const { return currentRenderer; }
    // The renderer index the camera draws with (its place in the render pipeline's list).
    int CameraRendererIndex() const { return static_cast<int>(currentRenderer); }
    float FieldOfView() const { return fieldOfView; }
    bool CameraEnabled() const { return cameraEnabled; }
    bool Shaking() const { return shaking; }
    float CurrentScreenShakePower() const { return currentScreenShakePower; }
    Vector3 Target() const { return target; }
    GameObject* FollowingObject() const { return followingObject.Get(); }
    bool Anchored() const { return anchor; }

    // Authored configuration.
    Vector3 followingOffset{0.0f};     // added to the followed object's position
    Vector3 offset{0.0f};              // added to every target
    float smoothness = 0.1f;           // glide time constant, seconds; 0 or less snaps
    float startFieldOfView = 60;       // the camera's field of view when the rig is created
    Handle<GameObject> initialFollow;  // followed from creation, when set

  private:
    // Glide rate factor for this frame, 0..1.
    float GlideFactor() const;
    void GlideStep();
    Routine ShakeRoutine(float power, float duration, int amountOfWaves, bool decreaseOverTime);
    void EndShake();
    // Copies field of view and renderer index to the engine camera.
    void ApplyToCamera();

    Handle<Camera> camera;
    Handle<GameObject> followingObject;
    Handle<GameObject> currentAnchor;
    Handle<GameObject> savedFollowingObject;
    Vector3 target{0.0f};
    Vector3 anchorPosition{0.0f};
    Quaternion startRotation{1, 0, 0, 0};
    RendererIndex currentRenderer = RendererIndex::DefaultRenderer;
    RoutineHandle lastShake;
    float calculatedMultiplier = 10;
    float currentScreenShakePower = 0;
    float fieldOfView = 60;
    float startFOV = 60;
    // Field-of-view ease in progress.
    float fovFrom = 60, fovTo = 60, fovDuration = 0, fovElapsed = 0;
    bool fovEasing = false;
    bool unsmoothedLock = false;
    bool shaking = false;
    bool shakeStarted = false;
    bool anchor = false;
    bool inFPS = false;
    bool cameraEnabled = true;
};

}  // namespace vantora::game
