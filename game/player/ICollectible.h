#pragma once
// Something the ninja picks up (coins, keys).
namespace vantora::game {

class ICollectible {
  public:
    virtual ~ICollectible() = default;
    // Starts the pick-up.
    virtual void Collect() = 0;
};

}  // namespace vantora::game
