/*
 * Checks which analytics events reach the local services, with which parameters and at what
 * moment. Events given to AdEventLogger wait in a list until its Pump passes them on, which needs
 * both a game manager and a ready backend according to AnalyticsGate. The ad, web and activation
 * services answer through a separate ServiceQueue, so a test has to pump that queue first and the
 * logger afterwards to see an answer arrive as an event. Areas and stage progress are recorded
 * without either pump. The gate's callbacks, the installed services and some component switches
 * are global, so every test sets up its own.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "engine/services/LocalServices.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsArea.h"
#include "game/services/AnalyticsGate.h"
#include "game/services/ConnectivityChecker.h"
#include "game/services/SocialAnalytics.h"
#include "game/services/TessalyAnalytics.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using namespace vantora::game;

namespace vantora {
// Failure messages show a parameter as name=value.
void PrintTo(const EventParameter& p, std::ostream* os) {
    *os << p.name << '=';
    // Strings are quoted so that a failure message shows the difference between the text "3" and
    // the number 3.
    if (const auto* s = std::get_if<std::string>(&p.value))
        *os << '"' << *s << '"';
    else
        *os << std::get<std::int64_t>(p.value);
}
}  // namespace vantora

class AnalyticsTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    ServiceQueue queue;
    std::unique_ptr<LocalServices> services;
    bool gameManager = true;
    bool backendReady = false;

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        services = std::make_unique<LocalServices>(dir.Path(), queue);
        // The callbacks read the fixture's flags at each call, so a test can change gameManager or
        // backendReady halfway through without installing anything again.
        AnalyticsGate::gameManagerExists = [this] { return gameManager; };
        AnalyticsGate::backendInitialized = [this] { return backendReady; };
        AnalyticsGate::levelName = [] { return std::string("Dojo"); };
    }
    void TearDown() override {
        services.reset();
        vantora::testing::EndGame();
    }
    std::vector<std::string> Sent() const { return services->analytics.SentNames(); }
    // Use this only after something has been sent, since back() needs a non-empty list.
    const EventParameters& LastParameters() const { return services->analytics.Sent().back().parameters; }
};

TEST_F(AnalyticsTest, DeferredEventsWaitForTheBackendAndAreDroppedWithoutAGameManager) {
    AdEventLogger::Log("gameManager_awake");
    AdEventLogger::Log("level_started", EventParameters{{"level_name", std::string("Dojo")}});
    // Pumping while the backend is not ready must neither send nor lose anything. Both events are
    // still there, in their order, once it is.
    AdEventLogger::Pump();
    AdEventLogger::Pump();
    EXPECT_TRUE(Sent().empty());
    backendReady = true;
    AdEventLogger::Pump();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"gameManager_awake", "level_started"}));
    EXPECT_EQ(LastParameters(), (EventParameters{{"level_name", std::string("Dojo")}}));

    gameManager = false;
    // With no game manager the event is dropped rather than kept: nothing is sent and the waiting
    // list is empty.
    AdEventLogger::Log("gameManager_start");
    AdEventLogger::Pump();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(AdEventLogger::Waiting(), 0u);

    // A game manager that goes away while events wait takes them with it.
    gameManager = true;
    backendReady = false;
    AdEventLogger::Log("consent_screen_accept");
    gameManager = false;
    AdEventLogger::Pump();
    // Both conditions hold again before the last pump, so an event that had been kept would be
    // sent now and raise the count to 3.
    gameManager = backendReady = true;
    AdEventLogger::Pump();
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(AnalyticsTest, AdServiceEventsAreForwardedWithTheirParameters) {
    backendReady = true;
    // The logger is attached before the service starts, so that the first change of availability
    // is already reported.
    AdEventLogger logger(&services->ads);
    services->ads.Initialize("key", {});
    queue.Pump();
    for (int i = 0; i < 4; ++i) queue.Pump();  // the offer loads
    services->ads.ShowRewardedVideo("winscreen_request_revive");
    // The service delivers its callbacks over several pumps. Pumping the logger after each one
    // sends what has just arrived and keeps the order of the events.
    for (int i = 0; i < 6; ++i) {
        queue.Pump();
        AdEventLogger::Pump();
    }
    AdEventLogger::Pump();
    // Availability changes twice: to true when the offer has loaded, and to false once it is used
    // for showing. The impression comes last, after the offer has closed.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "rewarded_ad_availability_changed", "rewarded_ad_availability_changed",
                          "rewarded_ad_shown", "rewarded_ad_started", "rewarded_ad_ended",
                          "rewarded_ad_earned", "rewarded_ad_closed", "ad_impression"}));
    const auto& sent = services->analytics.Sent();
    EXPECT_EQ(sent[0].parameters, (EventParameters{{"isAvailable", std::string("True")}}));
    EXPECT_EQ(sent[1].parameters, (EventParameters{{"isAvailable", std::string("False")}}));
    // The level name is not part of the ad callback; it comes from the gate's levelName callback.
    EXPECT_EQ(sent[2].parameters, (EventParameters{{"level_name", std::string("Dojo")}}));
    EXPECT_EQ(sent[5].parameters, (EventParameters{{"placementName", std::string("winscreen_request_revive")},
                                                   {"rewardAmount", std::int64_t{1}},
                                                   {"rewardName", std::string("Reward")}}));
    const EventParameters& impression = sent[7].parameters;
    const std::vector<std::string> names = {
        "ad_platform", "auctionId", "adUnit",          "country",      "ab",
        "segmentName", "placement", "adNetwork",       "instanceName", "instanceId",
        "revenue",     "precision", "lifetimeRevenue", "encryptedCPM", "conversionValue"};
    ASSERT_EQ(impression.size(), names.size());
    // Order and type are both fixed: each of the fifteen values is sent as a string, even the
    // numeric ones such as revenue, which arrives as "0". Values without data are sent as
    // "unknown" instead of being left out.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(impression[i].name, names[i]);
        EXPECT_TRUE(std::holds_alternative<std::string>(impression[i].value)) << names[i];
    }
    EXPECT_EQ(std::get<std::string>(impression[0].value), "AdRelay");
    EXPECT_EQ(std::get<std::string>(impression[10].value), "0");
    EXPECT_EQ(std::get<std::string>(impression[12].value), "unknown");
    EXPECT_EQ(std::get<std::string>(impression[14].value), "unknown");
}

TEST_F(AnalyticsTest, FailedOfferReportsTheCodeTwiceAndMissingArgumentsReportNothing) {
    backendReady = true;
    AdEventLogger logger(&services->ads);
    // The failure is armed for the next show only, so it has to be set before the offer is
    // requested.
    services->ads.FailNextShow(520, "Load failed");
    services->ads.ShowRewardedVideo("itemBox_acquired");
    queue.Pump();
    AdEventLogger::Pump();
    ASSERT_EQ(Sent(), (std::vector<std::string>{"rewarded_ad_failed"}));
    // Both parameters carry the number 520. The text passed with the failure does not appear in
    // the event.
    EXPECT_EQ(LastParameters(),
              (EventParameters{{"code", std::int64_t{520}}, {"description", std::int64_t{520}}}));
    // A null error or placement produces no event, so the count stays at the one failure above.
    AdEventLogger::LogError("rewarded_ad_failed", nullptr);
    AdEventLogger::LogPlacement("rewarded_ad_clicked", nullptr);
    AdEventLogger::Pump();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(AnalyticsTest, AreaReportsTheSummedTimeOfEveryVisit) {
    World world;
    GameObject& ninja = world.CreateGameObject("Ninja");
    GameObject& zone = world.CreateGameObject("Zone");
    auto& area = zone.AddComponent<AnalyticsArea>();
    area.areaName = "roof";
    // Plays a stay as steps of 0.02 s. Adding 0.5 before the cast rounds to the nearest step
    // count, so 3 s gives 150 steps even if the float division lands just below that.
    const auto stay = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) area.PlayerStayed(0.02f);
    };
    area.PlayerEntered(ninja);
    stay(3);
    area.PlayerLeft();
    EXPECT_EQ(area.Player(), nullptr);
    area.PlayerEntered(ninja);
    stay(4);
    area.PlayerLeft();
    area.PlayerStayed(5);  // nobody inside: nothing counts
    // These events are here without any pump and with the backend flag still false, so an area
    // does not go through the waiting list.
    const auto& sent = services->analytics.Sent();
    ASSERT_EQ(Sent(), (std::vector<std::string>{"area_entered", "area_left", "area_entered", "area_left"}));
    EXPECT_EQ(sent[1].parameters,
              (EventParameters{{"area_name", std::string("roof")}, {"area_playTime", std::int64_t{3}}}));
    // Leaving does not reset the time: the second visit reports 3 + 4 = 7 s. The 5 s added with
    // nobody inside are not in it.
    EXPECT_EQ(sent[3].parameters,
              (EventParameters{{"area_name", std::string("roof")}, {"area_playTime", std::int64_t{7}}}));
}

TEST_F(AnalyticsTest, AreaSwitchesItselfOffWithoutAGameManager) {
    // The flag must be cleared before the component is added, because the area switches its object
    // off while being added, without a world step.
    gameManager = false;
    World world;
    GameObject& zone = world.CreateGameObject("Zone");
    zone.AddComponent<AnalyticsArea>();
    EXPECT_FALSE(zone.ActiveSelf());
}

TEST_F(AnalyticsTest, ProgressCallsPassThroughOrLogTheMissingComponent) {
    TessalyAnalytics::StartStage(2);
    // The first argument is reported one higher, so 4 becomes a levelSize of 5. The other two are
    // passed on unchanged as score and stage.
    TessalyAnalytics::CompleteStage(4, -1, 2);
    TessalyAnalytics::FailStage(-1);
    const auto& sent = services->progress.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].parameters,
              (EventParameters{
                  {"levelSize", std::int64_t{5}}, {"score", std::int64_t{-1}}, {"stage", std::int64_t{2}}}));
    EXPECT_EQ(sent[2].parameters,
              (EventParameters{{"score", std::int64_t{-1}}, {"stage", std::int64_t{-1}}}));
    TessalyAnalytics::OverrideLevel(1);
    EXPECT_EQ(TessalyAnalytics::GetCurrentLevel(), 1);

    services->progress.SetAvailable(false);
    // Clearing the log leaves just the errors of the three calls below, one for each. The two
    // getters still return a value, -1 for the level and 0 for the stage.
    log.Clear();
    EXPECT_EQ(TessalyAnalytics::GetCurrentLevel(), -1);
    EXPECT_EQ(TessalyAnalytics::GetCurrentStage(), 0);
    TessalyAnalytics::OverrideStage(0);
    EXPECT_EQ(log.AtLeast(Log::Level::Error),
              std::vector<std::string>(3, "TessalySDK: Publisher/ProgressTracker is null."));
    // The list is held by reference and so includes the earlier OverrideLevel as its fourth entry.
    // The calls made while the tracker was unavailable added nothing.
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(AnalyticsTest, ConnectivityCheckReportsOnceOnTheFirstFrame) {
    backendReady = true;
    World world;
    // As systems of the world, both pumps run within each step, so the answer and its event get
    // through without pumping by hand.
    ServicePump pump(queue);
    AdEventPump events;
    world.AddSystem(&pump);
    world.AddSystem(&events);
    world.CreateGameObject("Checker").AddComponent<ConnectivityChecker>();
    // Several steps give the answer time to come back and also show that the check is not
    // repeated: one request and one event after three frames. The result is sent as the string
    // "false".
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_EQ(services->web.Requests(), (std::vector<std::string>{"https://example.com/"}));
    ASSERT_EQ(Sent(), (std::vector<std::string>{"web_connection"}));
    EXPECT_EQ(LastParameters(), (EventParameters{{"isOnline", std::string("false")}}));
}

TEST_F(AnalyticsTest, AppActivationWhenReadyAndAtEveryResume) {
    // App and the iPhone switch hold global state that this test changes, so it is reset here and
    // again at the end.
    App::Reset();
    SocialAnalytics::runningOnIPhone = true;
    World world;
    GameObject& g = world.CreateGameObject("Social");
    auto& social = g.AddComponent<SocialAnalytics>();
    // Adding the component is not enough. The activation waits until the queue reports the service
    // ready.
    EXPECT_EQ(services->appEvents.Activations(), 0);
    queue.Pump();
    EXPECT_EQ(services->appEvents.Activations(), 1);
    EXPECT_EQ(App::TargetFrameRate(), 60);
    // Going into the pause reports nothing; only the return from it counts as another activation.
    social.OnApplicationPause(true);
    EXPECT_EQ(services->appEvents.Activations(), 1);
    social.OnApplicationPause(false);
    EXPECT_EQ(services->appEvents.Activations(), 2);
    SocialAnalytics::runningOnIPhone = false;

    // An object destroyed before the service is ready reports nothing.
    GameObject& other = world.CreateGameObject("Analytics");
    // A new service starts with zero activations and has not reported ready yet, so the object can
    // be destroyed in between.
    LocalAppEvents fresh(services->log, queue);
    Services::Set set;
    set.appEvents = &fresh;
    Services::Install(set);
    other.AddComponent<Analytics>();
    Destroy(other);
    // The step lets the destruction take effect before the queue reports the service ready.
    world.Step(0.02f);
    queue.Pump();
    EXPECT_EQ(fresh.Activations(), 0);
    App::Reset();
}
