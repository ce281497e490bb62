#pragma once
// Deferred analytics events (sent once the backend is ready) and the forwarding of the ad
// mediation service's rewarded-offer and impression events to analytics.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/System.h"
#include "engine/services/Reporting.h"
#include "engine/services/RewardedAds.h"

namespace vantora::game {

class AdEventLogger {
  public:
    // Registers for the ad service's events (none when `ads` is null).
    explicit AdEventLogger(RewardedAds* ads);
    ~AdEventLogger();
    AdEventLogger(const AdEventLogger&) = delete;
    AdEventLogger& operator=(const AdEventLogger&) = delete;

    // Nothing without a game manager; otherwise the event waits (checked once per frame by
    // Pump) until the backend is ready and is then sent with its parameters.
    static void Log(const std::string& name, std::optional<EventParameters> parameters = std::nullopt);
    // "code" and "description" both carry the error's code.
    static void LogError(const std::string& name, const RewardedAds::Error* error);
    static void LogPlacement(const std::string& name, const RewardedAds::Placement* placement);
    // Once per frame: sends the waiting events if the backend is ready; drops them if the
    // game manager has gone.
    static void Pump();
    static std::size_t Waiting();
    // Drops waiting events (tests).
    static void Reset();

  private:
    void OnImpression(const RewardedAds::Impression& impression);
    RewardedAds* ads_;
    EventToken tokens_[9] = {};
};

// Pumps the deferred events once per frame, after the components' Update.
class AdEventPump : public System {
  public:
    void Tweens() override { AdEventLogger::Pump(); }
};

}  // namespace vantora::game
