#pragma once
// A victim that can dissolve instead of dying normally (guards); a disintegrating bullet or blow
// starts it before dealing its damage.
#include <memory>

namespace vantora::game {

class ObjectTemplate;

class IDissolvable {
  public:
    virtual ~IDissolvable() = default;
    // Dissolves with `vfx` (may be null) after `delay` seconds once the coming blow kills.
    virtual void StartDisintegrate(std::shared_ptr<const ObjectTemplate> vfx, float delay) = 0;
};

}  // namespace vantora::game
