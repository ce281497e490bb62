#pragma once
// App activation reports to the social network's app-events service: once the service is
// ready after creation, and again at every resume from the background while it is ready.
#include <memory>

#include "engine/scene/Component.h"

namespace vantora::game {

class SocialAnalytics : public Component {
  public:
    // Also true on an iPhone, where this sets the frame-rate target to 60.
    static inline bool runningOnIPhone = false;

    ~SocialAnalytics() override { *alive_ = false; }
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    std::string TypeName() const override { return "SocialAnalytics"; }

  private:
    // Cleared on destruction so a late ready answer is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The same activation reports, from the analytics object of the start scene.
class Analytics : public Component {
  public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    std::string TypeName() const override { return "Analytics"; }
    ~Analytics() override { *alive_ = false; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantora::game
