#pragma once
// What a dropped coin or key does when a guard falls: hops out and, with autoCollect, flies to the ninja.
// The collectible component implements it.
namespace vantora::game {

class ICollectibleDrop {
  public:
    virtual ~ICollectibleDrop() = default;
    virtual void Jump(bool autoCollect) = 0;
};

}  // namespace vantora::game
