#pragma once
// A mechanism a power button can switch off for good (laser gates, security cameras).
namespace vantora::game {

class IDeactivatable {
  public:
    virtual ~IDeactivatable() = default;
    virtual void Deactivate() = 0;
};

}  // namespace vantora::game
