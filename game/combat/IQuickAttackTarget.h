#pragma once
// A guard as the ninja's quick attack sees it: the quick blow cancels the short invincibility an
// earlier blow gave, so the follow-up lands. Guards implement it; the boss does not.
namespace vantora::game {

class IQuickAttackTarget {
  public:
    virtual ~IQuickAttackTarget() = default;
    virtual void CancelInvincibility() = 0;
};

}  // namespace vantora::game
