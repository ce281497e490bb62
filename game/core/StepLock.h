#pragma once
// A lock held by a set of distinct lockers; open when nobody holds it.
#include <algorithm>
#include <vector>

namespace vantora::game {

template <typename T>
class StepLock {
  public:
    // Adds `locker` unless it already holds the lock.
    void Lock(const T& locker) {
        if (std::find(lockers_.begin(), lockers_.end(), locker) == lockers_.end()) lockers_.push_back(locker);
    }
    // Removes `unlocker` when it holds the lock; otherwise nothing.
    void Unlock(const T& unlocker) {
        auto it = std::find(lockers_.begin(), lockers_.end(), unlocker);
        if (it != lockers_.end()) lockers_.erase(it);
    }
    void ForceOpen() { lockers_.clear(); }
    bool IsOpen() const { return lockers_.empty(); }
    const std::vector<T>& Lockers() const { return lockers_; }

  private:
    std::vector<T> lockers_;
};

}  // namespace vantora::game
