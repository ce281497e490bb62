#pragma once
// A screen that owns item boxes and hears when one of them was taken.
namespace vantora::game {

class IItemBoxHandler {
  public:
    virtual ~IItemBoxHandler() = default;
    // A box's item was taken; false when it was a weapon or an unlock.
    virtual void ItemAcquired(bool defaultWeapon) = 0;
};

}  // namespace vantora::game
