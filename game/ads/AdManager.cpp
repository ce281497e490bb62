/*
 * Carries a rewarded offer from request to payout. A request stores the placement and the two
 * callbacks, mutes the sound, then goes to the ad service or, when that has nothing ready, to the
 * fallback. Both report back through events that Start subscribes to, and both end in the same
 * reward and close handlers. The stored placement marks an offer as still unpaid: paying clears
 * it, and closing looks at it to decide whether to tell the asker. The service is held by raw
 * pointer, so it is compared with the installed one before later calls.
 */
#include "game/ads/AdManager.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "game/ads/FallbackAdvertisement.h"
#include "game/core/GameContext.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {

VANTORA_COMPONENT(AdManager) {
    f.Field("appKey", &AdManager::appKey);
    f.Field("fallback", &AdManager::fallback);
}

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

// The match is exact, including case. A new placement has to be added here too, because
// RewardEarned drops the reward of a name this does not know.
bool AdManager::IsKnownPlacement(std::string_view placement) {
    for (std::string_view known :
         {"winscreen_request_revive", "winscreen_request_coinMultiply", "winscreen_coins", "requested_reroll",
          "itemBox_acquired", "skinSelection_unlock"})
        if (placement == known) return true;
    return false;
}

void AdManager::Awake() {
    GameContext& context = GameContext::Of(GetWorld());
    // A manager that is already destroyed but still registered does not block its replacement.
    if (context.adManager && context.adManager != this && !context.adManager->IsDestroyed()) {
        Log::Warning("AdManager: a second ad manager destroys itself");
        GetWorld().Destroy(*this);
        return;
    }
    context.adManager = this;
    context.rewardOffers = this;
    ads_ = Services::Ads();
    analytics_ = std::make_unique<AdEventLogger>(ads_);
}

void AdManager::Start() {
    // A duplicate rejected by Awake must not subscribe, or it would handle the same ad events as
    // the registered manager.
    if (GameContext::Of(GetWorld()).adManager != this) return;
    if (ads_) {
        const std::string name = ads_->Name();
        // All three units are declared; only rewarded offers are ever requested.
        using Unit = RewardedAds::AdUnit;
        ads_->SetAdUnits({Unit::RewardedVideo, Unit::Interstitial, Unit::Banner});
        ads_->Initialize(appKey, [name] { AdEventLogger::Log(name + "_initialized"); });
        ads_->SetMetaData("AdMob_TFCD", "false");
        ads_->SetMetaData("AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_G");
        ads_->SetMetaData("Pangle_COPPA", "0");
        ads_->ShouldTrackNetworkState(true);
        rewarded_ = ads_->OnAdRewarded.Subscribe([this](RewardedAds::Placement) { RewardEarned(); });
        closed_ = ads_->OnAdClosed.Subscribe([this] { AdClosed(); });
        failed_ = ads_->OnAdShowFailed.Subscribe([this](RewardedAds::Error) { ShowFallbackRewarded(); });
    }
    // These events are static and outlive this object, so the tokens are kept for Unsubscribe; a
    // handler left behind would call into a destroyed manager. They are needed without an ad
    // service as well.
    fallbackEarned_ = FallbackAdvertisement::OnRewardedEarned.Subscribe([this] { RewardEarned(); });
    fallbackClosed_ = FallbackAdvertisement::OnAdClosed.Subscribe([this] { AdClosed(); });
    subscribed_ = true;
}

void AdManager::Unsubscribe() {
    // OnDestroy also runs for managers whose Start never subscribed, such as a duplicate; they
    // hold no tokens to give back.
    if (!subscribed_) return;
    subscribed_ = false;
    // The service may have been uninstalled (and gone) before this object.
    if (ads_ && Services::Ads() == ads_) {
        ads_->OnAdRewarded.Unsubscribe(rewarded_);
        ads_->OnAdClosed.Unsubscribe(closed_);
        ads_->OnAdShowFailed.Unsubscribe(failed_);
    }
    FallbackAdvertisement::OnRewardedEarned.Unsubscribe(fallbackEarned_);
    FallbackAdvertisement::OnAdClosed.Unsubscribe(fallbackClosed_);
}

void AdManager::OnDestroy() {
    Unsubscribe();
    analytics_.reset();
    GameContext& context = GameContext::Of(GetWorld());
    // Cleared only when they point here, so a duplicate going away leaves the registered manager
    // in place.
    if (context.rewardOffers == this) context.rewardOffers = nullptr;
    if (context.adManager == this) context.adManager = nullptr;
}

bool AdManager::IsRewardedReady() const {
    return ads_ && Services::Ads() == ads_ && ads_->IsRewardedVideoAvailable();
}

void AdManager::OnApplicationPause(bool paused) {
    if (ads_ && Services::Ads() == ads_) ads_->OnApplicationPause(paused);
}

void AdManager::AcceptConsent(bool giveConsent) {
    consentGiven = giveConsent;
    if (ads_ && Services::Ads() == ads_) ads_->SetConsent(giveConsent);
    Log::Info(std::string("AdManager: consent ") + (giveConsent ? "given" : "not given"));
}

void AdManager::ShowRewarded(const std::string& placement, std::function<void()> paid) {
    // The empty third callback means that closing the offer unpaid goes unreported.
    ShowRewardedOffer(placement, std::move(paid), {});
}

void AdManager::ShowRewardedOffer(const std::string& placement, std::function<void()> paid,
                                  std::function<void()> unpaid) {
    // Stored before anything is shown, because the fallback can pay out before this function
    // returns.
    currentReward = placement;
    paid_ = std::move(paid);
    unpaid_ = std::move(unpaid);
    if (toggleAllAudio) toggleAllAudio(false);
    if (IsRewardedReady()) {
        AdEventLogger::Log("rewarded_ad_requested",
                           EventParameters{EventParameter{"level_name", AnalyticsGate::LevelName()}});
        ads_->ShowRewardedVideo(placement);
    } else {
        ShowFallbackRewarded();
    }
}

void AdManager::ShowFallbackRewarded() {
    // The fallback pays through its event, which leads to RewardEarned, so only the branch without
    // a fallback calls that directly.
    if (FallbackAdvertisement* f = fallback.Get())
        f->ShowRewarded();
    else
        RewardEarned();  // no fallback object: grant the reward all the same, as the fallback would
    // The fallback switches the master volume on; the player's mute setting holds again after
    // it, as after a real advertisement.
    if (syncAudioAndSettings) syncAudioAndSettings();
}

void AdManager::RewardEarned() {
    // An empty placement means the offer was already paid, so a second report for it pays nothing.
    if (currentReward.empty() || !IsKnownPlacement(currentReward)) {
        currentReward.clear();
        return;
    }
    // Cleared before paying, so a close that follows the reward does not count as unpaid.
    currentReward.clear();
    unpaid_ = {};
    // Taken out first: the reward may ask for another offer or destroy the one who asked.
    std::function<void()> paid = std::exchange(paid_, {});
    if (paid) paid();
}

// The placement and paid_ stay set here, which is what lets a late reward pay. Taking unpaid_ out
// means a repeated close does not tell the asker twice.
void AdManager::AdClosed() {
    if (syncAudioAndSettings) syncAudioAndSettings();
    // Closed before paying: tell the one who asked. A reward that still arrives later pays.
    if (!currentReward.empty())
        if (std::function<void()> unpaid = std::exchange(unpaid_, {})) unpaid();
}

}  // namespace vantora::game
