#pragma once
// The ad mediation service's rewarded offers: initialised once, loads offers by itself,
// shows one per placement and reports every step through its events.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace vantora {

class RewardedAds {
  public:
    struct Placement {
        std::string placementName;
        std::string rewardName;
        int rewardAmount = 0;
    };
    struct Error {
        int code = 0;
        std::string description;
    };
    // One impression as the service reports it; numbers may be missing.
    struct Impression {
        std::string auctionId, adUnit, country, ab, segmentName, placement, adNetwork, instanceName,
            instanceId, precision, encryptedCPM;
        std::optional<double> revenue, lifetimeRevenue;
        std::optional<int> conversionValue;
    };

    enum class AdUnit { RewardedVideo, Interstitial, Banner };

    virtual ~RewardedAds() = default;
    // The service's name as it writes it.
    virtual std::string Name() const = 0;
    // The ad units the application declares; given before Initialize.
    virtual void SetAdUnits(std::vector<AdUnit> units) { (void)units; }
    // A key-value setting for the networks behind the service (content rating, child data).
    virtual void SetMetaData(const std::string& key, const std::string& value) {
        (void)key;
        (void)value;
    }
    virtual void ShouldTrackNetworkState(bool track) { (void)track; }
    // The player's consent to personalised advertising.
    virtual void SetConsent(bool consent) { (void)consent; }
    // The application went to the background (true) or came back.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // `initialized` runs on a later frame once the service is ready.
    virtual void Initialize(const std::string& appKey, std::function<void()> initialized) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    Event<> OnAdOpened;
    Event<> OnAdClosed;
    Event<> OnAdStarted;
    Event<> OnAdEnded;
    Event<bool> OnAvailabilityChanged;
    Event<Placement> OnAdRewarded;
    Event<Placement> OnAdClicked;
    Event<Error> OnAdShowFailed;
    Event<Impression> OnImpression;
};

}  // namespace vantora
