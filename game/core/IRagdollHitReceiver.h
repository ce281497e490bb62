#pragma once
// Hears that one of its ragdoll's bones struck an obstacle (guards, the boss).
namespace vantora::game {

class IRagdollHitReceiver {
  public:
    virtual ~IRagdollHitReceiver() = default;
    virtual void OnRagdollHit() = 0;
};

}  // namespace vantora::game
