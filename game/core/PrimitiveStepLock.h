#pragma once
// A lock that only counts: each Lock adds one, each Unlock takes one away, without bounds.
namespace vantora::game {

class PrimitiveStepLock {
  public:
    void Lock() { ++state_; }
    void Unlock() { --state_; }
    // Open at 0 or below, so surplus unlocks need as many extra locks to close it.
    bool IsOpen() const { return state_ <= 0; }
    int State() const { return state_; }

  private:
    int state_ = 0;
};

}  // namespace vantora::game
