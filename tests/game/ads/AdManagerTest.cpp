// The rewarded offers over the local ad service: the fallback that pays at once, the payout
// that reaches only the one who asked, and the audio around an offer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "engine/services/LocalServices.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/Services.h"
#include "game/ads/AdManager.h"
#include "game/ads/FallbackAdvertisement.h"
#include "game/core/GameContext.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

namespace vantora::game {
namespace {

// Runs an AdManager in a real world over local services. Callbacks only write to the counters and
// the audio list, so each test reads the outcome from there. Time passes only through Frames.
class AdManagerTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    ServiceQueue queue;
    std::unique_ptr<LocalServices> services;
    std::unique_ptr<World> world;
    AdManager* ads = nullptr;
    // The manager and the fallback write to the same list, which keeps the order of their calls
    // visible.
    std::vector<std::string> audio;  // "off", "on", "sync" in the order asked
    int paid = 0, unpaid = 0;

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        // These hooks are static, so they are set for each test. The level name given here comes
        // back as an event parameter in the test of a watched offer.
        AnalyticsGate::gameManagerExists = [] { return true; };
        AnalyticsGate::backendInitialized = [] { return true; };
        AnalyticsGate::levelName = [] { return std::string("levels/w1-2"); };
        services = std::make_unique<LocalServices>(dir.Path(), queue);
        world = std::make_unique<World>();
        // Service replies wait in the queue until a frame is stepped, which is why an outcome of
        // the service appears only after Frames.
        world->AddSystem<ServicePump>(queue);
        world->AddSystem<AdEventPump>();
        ads = &AddManager(*world);
    }
    void TearDown() override {
        // The world goes first, because its manager and pumps work with the services and the
        // queue.
        world.reset();
        services.reset();
        vantora::testing::EndGame();
    }
    // Also used to add a second manager to the same world. The fallback and the audio hooks are in
    // place before the next frame is stepped.
    AdManager& AddManager(World& w) {
        GameObject& g = w.CreateGameObject("AdManager");
        auto& fallback = g.AddComponent<FallbackAdvertisement>();
        auto& m = g.AddComponent<AdManager>();
        m.fallback = &fallback;
        fallback.toggleAllAudio = [this](bool on) { audio.push_back(on ? "on" : "off"); };
        m.toggleAllAudio = fallback.toggleAllAudio;
        m.syncAudioAndSettings = [this] { audio.push_back("sync"); };
        return m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    void Show(const std::string& placement) {
        ads->ShowRewardedOffer(
            placement, [this] { ++paid; }, [this] { ++unpaid; });
    }
    // Counts exact name matches, so a test can tell an event sent once from one sent twice.
    int Sent(const std::string& name) const {
        int n = 0;
        for (const auto& e : services->analytics.SentNames()) n += e == name;
        return n;
    }
};

TEST_F(AdManagerTest, WithNoOfferReadyTheFallbackPaysAtOnceAndTheSoundFollowsTheSettingAfter) {
    // One frame is enough for the manager to start but too short for an offer to load; the tests
    // that need a ready offer step ten.
    Frames(1);  // started, but no offer has loaded yet
    ASSERT_FALSE(ads->IsRewardedReady());
    Show("winscreen_request_revive");
    EXPECT_EQ(paid, 1);
    // The fallback switches the sound on; the player's mute setting is restored after it.
    EXPECT_EQ(audio, (std::vector<std::string>{"off", "on", "sync"}));
    EXPECT_TRUE(ads->currentReward.empty());
    // Ten frames give an offer time to load, and it must not pay for the request that the fallback
    // has already settled.
    Frames(10);
    EXPECT_EQ(paid, 1) << "paid once";
    EXPECT_EQ(Sent("rewarded_ad_requested"), 0) << "the service showed nothing";
}

TEST_F(AdManagerTest, AReadyOfferPaysWhenWatchedAndTheSoundFollowsTheSettingAfter) {
    Frames(10);
    ASSERT_TRUE(ads->IsRewardedReady());
    Show("winscreen_request_coinMultiply");
    EXPECT_EQ(paid, 0) << "the offer plays first";
    // The sound stays off while the offer plays. At the end there is a sync but no "on", since
    // that entry comes from the fallback, which is not used here.
    EXPECT_EQ(audio, std::vector<std::string>{"off"});
    Frames(10);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(unpaid, 0);
    EXPECT_EQ(audio, (std::vector<std::string>{"off", "sync"}));
    EXPECT_EQ(services->ads.Shown(), std::vector<std::string>{"winscreen_request_coinMultiply"});
    EXPECT_EQ(Sent("rewarded_ad_requested"), 1);
    EXPECT_EQ(Sent("AdRelay_initialized"), 1);
    for (const auto& e : services->analytics.Sent())
        if (e.name == "rewarded_ad_requested") {
            // An assertion, not an expectation, because the next lines index the first parameter.
            ASSERT_EQ(e.parameters.size(), 1u);
            EXPECT_EQ(e.parameters[0].name, "level_name");
            EXPECT_EQ(std::get<std::string>(e.parameters[0].value), "levels/w1-2");
        }
}

TEST_F(AdManagerTest, AnOfferThatFailsToShowIsPaidByTheFallback) {
    Frames(10);
    // Applies to the next show only. The failure arrives through the queue, so nothing is paid
    // until frames have been stepped.
    services->ads.FailNextShow(520, "broken");
    Show("itemBox_acquired");
    EXPECT_EQ(paid, 0);
    Frames(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(audio.back(), "sync") << "a failed show ends with the mute setting restored";
    EXPECT_EQ(Sent("rewarded_ad_failed"), 1);
    // More frames give a late reward from the service the chance to pay a second time, which must
    // not happen.
    Frames(10);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdManagerTest, AnOfferClosedEarlyPaysNothingAndSaysSo) {
    Frames(10);
    // The offer is still shown but its reward is left out, so closing it has to reach the unpaid
    // callback, and only once.
    services->ads.SkipNextReward();
    Show("winscreen_request_revive");
    Frames(10);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(unpaid, 1);
    EXPECT_EQ(audio, (std::vector<std::string>{"off", "sync"}));
}

TEST_F(AdManagerTest, APayoutWithoutAKnownWaitingPlacementChangesNothing) {
    Frames(1);
    // Raising the event by hand stands for a payout without any request. The unknown placement
    // must not leave a waiting reward behind either, or the second call would pay it.
    FallbackAdvertisement::OnRewardedEarned.Invoke();  // nothing asked for
    Show("no_such_placement");
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(ads->currentReward.empty());
    FallbackAdvertisement::OnRewardedEarned.Invoke();
    EXPECT_EQ(paid, 0);
}

TEST_F(AdManagerTest, ANewRequestBeforeThePayoutReplacesTheWaitingOne) {
    Frames(10);
    int first = 0;
    // There is one waiting reward at a time. This request occupies the service; the next one
    // overwrites the waiting reward and is paid through the fallback at once, which clears it.
    // When the first offer's reward arrives, there is no callback left to run, so neither counter
    // moves.
    ads->ShowRewarded("winscreen_request_coinMultiply", [&first] { ++first; });
    Show("winscreen_request_revive");  // the service is busy: the fallback pays this one
    EXPECT_EQ(paid, 1);
    Frames(10);  // the first offer's reward arrives with nothing waiting
    EXPECT_EQ(first, 0);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdManagerTest, ASecondAdManagerDestroysItself) {
    // A handle turns false once its object is destroyed, so the test can ask about the second
    // manager without touching freed memory.
    Handle<AdManager> second(AddManager(*world));
    Frames(1);
    EXPECT_EQ(GameContext::Of(*world).adManager, ads);
    EXPECT_EQ(GameContext::Of(*world).rewardOffers, ads);
    EXPECT_FALSE(second) << "the second one is gone";
    EXPECT_TRUE(ads->fallback) << "the first keeps its fallback";
}

TEST_F(AdManagerTest, StartDeclaresTheUnitsAndMetadataAndConsentAndPausesReachTheService) {
    Frames(1);
    using Unit = RewardedAds::AdUnit;
    // Whole containers are compared, so an additional unit or metadata key fails the test just as
    // a missing one does.
    EXPECT_EQ(services->ads.AdUnits(),
              (std::vector<Unit>{Unit::RewardedVideo, Unit::Interstitial, Unit::Banner}));
    EXPECT_EQ(services->ads.MetaData(),
              (std::map<std::string, std::string>{{"AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_G"},
                                                  {"AdMob_TFCD", "false"},
                                                  {"Pangle_COPPA", "0"}}));
    EXPECT_TRUE(services->ads.TracksNetworkState());
    // An empty optional keeps "not asked yet" apart from a refusal, which would be false.
    EXPECT_FALSE(services->ads.Consent().has_value()) << "nothing is assumed before the player answers";
    ads->AcceptConsent(true);
    EXPECT_EQ(services->ads.Consent(), std::optional<bool>(true));
    world->SendApplicationPause(true);
    world->SendApplicationPause(false);
    EXPECT_EQ(services->ads.Pauses(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace vantora::game
