#pragma once
// The rewarded offers: wraps the ad mediation service, shows an offer for a named placement
// and hands its reward to whoever asked. With no offer ready, or when showing one fails, the
// fallback grants the reward at once. No advertisement is ever shown unasked.
// One per game: the start scene puts it under the game manager's object, which survives level
// changes in the runtime's world, and it publishes itself there (GameContext adManager and rewardOffers), so
// every level of that world finds it; a second one destroys itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/core/IRewardOffers.h"

namespace vantora {
class RewardedAds;
}

namespace vantora::game {

class AdEventLogger;
class FallbackAdvertisement;

class AdManager : public Component, public IRewardOffers {
  public:
    AdManager();
    ~AdManager() override;
    std::string TypeName() const override { return "AdManager"; }

    // --- authored ---
    std::string appKey = "vantora-local";  // the mediation service's application key
    Handle<FallbackAdvertisement> fallback;
    // The game manager's master volume switch and its return to the mute setting.
    std::function<void(bool)> toggleAllAudio;
    std::function<void()> syncAudioAndSettings;

    // Placement of the offer being shown; empty when none.
    std::string currentReward;
    // The player's consent as last passed on.
    bool consentGiven = false;

    // One of the placements whose reward the game knows.
    static bool IsKnownPlacement(std::string_view placement);
    bool IsRewardedReady() const;
    void AcceptConsent(bool giveConsent);
    // Shows the offer of `placement`; `paid` runs once when it pays out. A new request before
    // the payout replaces the waiting one.
    void ShowRewarded(const std::string& placement, std::function<void()> paid) override;
    void ShowRewardedOffer(const std::string& placement, std::function<void()> paid,
                           std::function<void()> unpaid) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Forwarded to the service.
    void OnApplicationPause(bool paused) override;

  private:
    void ShowFallbackRewarded();
    // The service or the fallback reports the reward earned.
    void RewardEarned();
    // The service reports the offer closed.
    void AdClosed();
    void Unsubscribe();

    RewardedAds* ads_ = nullptr;
    std::unique_ptr<AdEventLogger> analytics_;
    std::function<void()> paid_, unpaid_;
    EventToken rewarded_ = 0, closed_ = 0, failed_ = 0, fallbackEarned_ = 0, fallbackClosed_ = 0;
    bool subscribed_ = false;
};

}  // namespace vantora::game
