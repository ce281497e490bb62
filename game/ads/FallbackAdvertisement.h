#pragma once
// Stands in when the ad service has no offer ready or fails to show one: grants the reward at
// once, so a rewarded offer never leaves the player without it.
#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace vantora::game {

class FallbackAdvertisement : public Component {
  public:
    std::string TypeName() const override { return "FallbackAdvertisement"; }

    // The reward is earned (raised at once by ShowRewarded).
    static inline Event<> OnRewardedEarned;
    // The offer closed; the fallback never raises it, so the master volume stays on.
    static inline Event<> OnAdClosed;

    // Switches the master volume on or off (the game manager's); unset does nothing.
    std::function<void(bool)> toggleAllAudio;

    // Switches the master volume on, whatever the mute setting says, and raises OnRewardedEarned.
    void ShowRewarded();
};

}  // namespace vantora::game
