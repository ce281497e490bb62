#pragma once
// A security camera: its base sweeps the vision volume back and forth; seeing the ninja raises
// the alarm once per sighting; a jammer nearby switches it off for a while and a power button
// for good.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/opponents/FieldOfView.h"
#include "game/opponents/MeshMaterials.h"

namespace vantora::game {

class SecurityCamera : public Component {
  public:
    enum class State : std::int32_t { patrolling = 0, alarmed = 1, jammed = 2, dead = 3 };

    // Every camera follows it (same rules as SetState).
    static inline Event<State> SetStateOfAllCameras;
    // Jams (or frees) every camera.
    static void JamAllCameras(bool jammed) {
        SetStateOfAllCameras.Invoke(jammed ? State::jammed : State::patrolling);
    }

    Handle<GameObject> cameraAnchor;       // the head, aimed at the vision volume
    Handle<GameObject> rotationAnchor;     // the turning base that carries the vision volume
    Handle<GameObject> jamEffect;          // shown (active) while jammed
    Handle<MeshMaterials> cameraRenderer;  // the body; its third material blinks
    Handle<FieldOfView> fieldOfView;
    State currentState = State::patrolling;
    float fovDistance = 5.4f;    // along the vision parent's local x axis
    float rotationAngle = 45;    // full sweep in degrees
    float rotationDuration = 1;  // seconds per half sweep
    float rotationWait = 0;      // pause at each end
    bool turnsRightFirst = true;

    void SetState(State state);
    // A power button switches the camera off for good.
    void Deactivate() { SetState(State::dead); }
    bool JamEffectPlaying() const { return jamPlaying_; }
    bool SweepPaused() const { return sweepPaused_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "SecurityCamera"; }

  private:
    void AdvanceSweep(float dt);
    void JamTest();
    EventSubscription allCameras_;
    // The endless sweep: phase 0 turns to the far end, 1 waits, 2 turns back, 3 waits.
    float yawNear_ = 0, yawFar_ = 0;
    int sweepPhase_ = 0;
    float sweepElapsed_ = 0;
    bool sweepPaused_ = false;
    bool sweepBuilt_ = false;
    bool jamPlaying_ = false;
    // The head's turn when the camera dies.
    bool headTurning_ = false;
    float headElapsed_ = 0;
    Quaternion headFrom_{1, 0, 0, 0}, headTo_{1, 0, 0, 0};
};

}  // namespace vantora::game
