#pragma once
// What the dead-body search needs of a guard: its remaining health. The guard component
// implements it; colliders of a ragdoll find it on their object or above.
namespace vantora::game {

class IGuardBody {
  public:
    virtual ~IGuardBody() = default;
    virtual int BodyHealthPoints() const = 0;
};

}  // namespace vantora::game
