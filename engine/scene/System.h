#pragma once
// An engine subsystem that takes part in the frame. Hooks run in this order each frame:
// PollInput; for each fixed step, components' FixedUpdate then PhysicsStep; components'
// Update and routines; Tweens; LateUpdate; Render; Gui; EndOfFrame; deferred destruction.
namespace vantora {

class System {
  public:
    virtual ~System() = default;
    virtual void PollInput() {}
    // One physics step of `dt` seconds of game time, after the components' FixedUpdate.
    virtual void PhysicsStep(float dt) { (void)dt; }
    virtual void Tweens() {}
    virtual void Render() {}
    virtual void Gui() {}
    virtual void EndOfFrame() {}
};

}  // namespace vantora
