#pragma once
// A security camera: its base sweeps the vision volume back and forth; seeing the ninja raises
// the alarm once per sighting; a jammer nearby switches it off for a while and a power button
// for good.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/core/IDeactivatable.h"
#include "game/opponents/FieldOfView.h"

namespace vantora::game {

class SecurityCamera : public Component, public IDeactivatable {
  public:
    enum class State : std::int32_t { patrolling = 0, alarmed = 1, jammed = 2, dead = 3 };

    // Every camera follows it (same rules as SetState).
    static inline Event<State> SetStateOfAllCameras;
    // Jams (or frees) every camera.
    static void JamAllCameras(bool jammed) {
        SetStateOfAllCameras.Invoke(jammed ? State::jammed : State::patrolling);
    }

    Handle<GameObject> cameraAnchor;      // the head, aimed into the middle of the vision volume
    Handle<GameObject> rotationAnchor;    // the turning base that carries the vision volume
    Handle<ParticleSystem> jamEffect;     // the first one on the object or below when not set
    Handle<MeshRenderer> cameraRenderer;  // the body, found under the head when empty; material 3 blinks
    Handle<FieldOfView> fieldOfView;
    State currentState = State::patrolling;
    float fovDistance = 5.4f;    // along the vision parent's local x axis
    float rotationAngle = 45;    // full sweep in degrees
    float rotationDuration = 1;  // seconds per half sweep
    float rotationWait = 0;      // pause at each end
    bool turnsRightFirst = true;

    void SetState(State state);
    // A power button switches the camera off for good.
    void Deactivate() override { SetState(State::dead); }
    bool SweepPaused() const { return !rotationSequence.IsPlaying(); }
    // The endless sweep of the base.
    Sequence rotationSequence;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "SecurityCamera"; }

    // The middle of the watched floor: the vision's apex plus half its range along its heading.
    static Vector3 WatchedPoint(const FieldOfView& fov);

  private:
    void JamTest();
    // Points the head (its +z, the lens) at WatchedPoint.
    static void AimHead(GameObject& head, const FieldOfView& fov);
    EventSubscription allCameras_;
    Tween headTurn_;
};

}  // namespace vantora::game
