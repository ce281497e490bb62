#pragma once
// The level's exit pad as the ninja sees it: reaching it plays the pad's sound.
namespace vantora::game {

class IExitPad {
  public:
    virtual ~IExitPad() = default;
    virtual void PlaySound() = 0;
};

}  // namespace vantora::game
