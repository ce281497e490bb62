#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/Files.h"
#include "engine/services/LocalServices.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using vantora::testing::TempDir;
using Op = LocalCloudSavedGames::Operation;

// One Pump stands for one frame. The directory is declared before the queue, so it outlives it.
class LocalServicesTest : public ::testing::Test {
  protected:
    TempDir dir;
    ServiceQueue queue;
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) queue.Pump();
    }
};

TEST_F(LocalServicesTest, CloudStoresSavedGamesInItsOwnFolderAcrossInstances) {
    {
        // The inner scope ends this instance before the second one is built, so the payload read
        // at the end can only have come from the folder.
        LocalCloudSavedGames cloud(dir / "cloud", queue);
        cloud.Activate(false);
        bool signedIn = false;
        cloud.Authenticate(false, [&](ServiceStatus s) { signedIn = s == ServiceStatus::Success; });
        EXPECT_FALSE(signedIn) << "answers never come synchronously";
        Pump();
        ASSERT_TRUE(signedIn);
        SavedGame game;
        cloud.Open("Slot", [&](ServiceStatus s, SavedGame g) {
            ASSERT_EQ(s, ServiceStatus::Success);
            game = g;
        });
        Pump();
        ASSERT_TRUE(game.IsOpen());
        // Commit needs the opened game from the previous answer. The empty callback is allowed,
        // and the test looks at the stored file instead.
        cloud.Commit(game, {3600, "desc"}, "payload", {});
        Pump();
    }
    EXPECT_TRUE(Files::Exists(dir / "cloud" / "Slot.json"));
    LocalCloudSavedGames again(dir / "cloud", queue);
    EXPECT_EQ(again.StoredData("Slot"), "payload");
}

TEST_F(LocalServicesTest, CloudCanFailBeSlowOrHoldItsAnswers) {
    LocalCloudSavedGames cloud(dir / "cloud", queue);
    cloud.Activate(false);
    cloud.Authenticate(false, {});
    Pump();
    std::vector<ServiceStatus> results;
    const auto open = [&] { cloud.Open("Slot", [&](ServiceStatus s, SavedGame) { results.push_back(s); }); };

    // Only the next two opens fail. The third succeeds, and the answers arrive in the order of the
    // requests.
    cloud.FailNext(Op::Open, ServiceStatus::NetworkError, 2);
    open();
    open();
    open();
    Pump();
    EXPECT_EQ(results, (std::vector<ServiceStatus>{ServiceStatus::NetworkError, ServiceStatus::NetworkError,
                                                   ServiceStatus::Success}));

    results.clear();
    cloud.SetDelayFrames(Op::Open, 4);
    open();
    // With a delay of 4, three pumps bring nothing and the fourth brings the answer.
    Pump(3);
    EXPECT_TRUE(results.empty());
    Pump();
    EXPECT_EQ(results.size(), 1u);

    results.clear();
    // Back to the shortest delay, so the hold alone explains the silence over the next ten pumps.
    // Releasing it lets the waiting answer through on the next pump.
    cloud.SetDelayFrames(Op::Open, 1);
    cloud.SetHold(true);
    open();
    Pump(10);
    EXPECT_TRUE(results.empty());
    cloud.SetHold(false);
    Pump();
    EXPECT_EQ(results.size(), 1u);

    // Names become file names: anything that could leave the folder is refused.
    results.clear();
    cloud.Open("../escape", [&](ServiceStatus s, SavedGame) { results.push_back(s); });
    Pump();
    EXPECT_EQ(results, (std::vector<ServiceStatus>{ServiceStatus::BadInput}));
    EXPECT_FALSE(Files::Exists(dir / "escape.json"));
}

TEST_F(LocalServicesTest, CloudRequestsWhileSignedOutFail) {
    LocalCloudSavedGames cloud(dir / "cloud", queue);
    cloud.Activate(false);
    // Starts as Success, so a callback that never ran would fail the check below.
    ServiceStatus status = ServiceStatus::Success;
    cloud.Open("Slot", [&](ServiceStatus s, SavedGame) { status = s; });
    Pump();
    EXPECT_EQ(status, ServiceStatus::NotAuthenticated);
    cloud.SetFailure(Op::SignIn, ServiceStatus::InternalError);
    cloud.Authenticate(true, [&](ServiceStatus s) { status = s; });
    Pump();
    EXPECT_EQ(status, ServiceStatus::InternalError);
    EXPECT_FALSE(cloud.Authenticated());
}

TEST_F(LocalServicesTest, ReportsAreAppendedAsJsonLinesWithOrderedParameters) {
    {
        // The scope matters: while services exists the global Services::Analytics points into it,
        // and once it is destroyed the global must read null.
        LocalServices services(dir.Path(), queue);
        services.analytics.LogEvent("level_completed", {{"level_name", std::string("Dojo")},
                                                        {"level_playtime", std::int64_t{42}},
                                                        {"hp_lost", std::int64_t{-5}}});
        services.analytics.LogAppOpen();
        services.progress.StartStage(2);
        services.crash.RecordError("boom \"quoted\"");
        EXPECT_EQ(services.analytics.SentNames(), (std::vector<std::string>{"level_completed", "app_open"}));
        EXPECT_EQ(Services::Analytics(), &services.analytics);
    }
    EXPECT_EQ(Services::Analytics(), nullptr);
    const auto text = Files::ReadAll(dir / "analytics.jsonl");
    ASSERT_TRUE(text.has_value());
    std::vector<nlohmann::ordered_json> lines;
    std::size_t start = 0;
    // Takes only text that ends in a newline, so a last line without one would be left out and the
    // count of four would fail. The four are two analytics events, one progress stage and one
    // crash error.
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(nlohmann::ordered_json::parse(text->substr(start, end - start)));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["service"], "analytics");
    EXPECT_EQ(lines[0]["event"], "level_completed");
    // Compared as text because order counts: the parameters must come out as they were passed, not
    // sorted by name. The ordered JSON type keeps that order on reading.
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"level_name":"Dojo","level_playtime":42,"hp_lost":-5})");
    EXPECT_EQ(lines[1]["event"], "app_open");
    EXPECT_EQ(lines[2]["service"], "progress");
    EXPECT_EQ(lines[3]["parameters"]["message"], "boom \"quoted\"");
}

TEST_F(LocalServicesTest, CrashReporterCollectsErrorLinesOfTheLog) {
    JsonLinesLog log(dir / "a.jsonl");
    LocalCrashReporter crash(log);
    crash.ForwardLogErrors(true);
    // Silences the console for the deliberate error; the crash reporter must still receive the
    // line.
    Log::SetConsoleEnabled(false);
    Log::Warning("just a warning");
    Log::Error("something broke");
    Log::SetConsoleEnabled(true);
    crash.ForwardLogErrors(false);
    // Logged after forwarding ends, so it must not show up among the breadcrumbs.
    Log::Error("after");
    EXPECT_EQ(crash.Breadcrumbs(), (std::vector<std::string>{"something broke"}));
}

TEST_F(LocalServicesTest, BackendCheckCompletesOnAWorkerThread) {
    LocalBackend backend;
    backend.SetResult(AppServicesBackend::DependencyStatus::UnavailableMissing);
    // Written on the worker and read on the test thread, hence atomic. The plain thread id beside
    // it relies on Join, which orders the worker's write before the read.
    std::atomic<bool> done{false};
    std::atomic<int> status{-1};
    std::thread::id worker;
    backend.CheckDependencies([&](AppServicesBackend::DependencyStatus s) {
        worker = std::this_thread::get_id();
        status = static_cast<int>(s);
        done = true;
    });
    backend.Join();
    EXPECT_TRUE(done);
    EXPECT_EQ(status, static_cast<int>(AppServicesBackend::DependencyStatus::UnavailableMissing));
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST_F(LocalServicesTest, NoUpdateUntilATestMakesOne) {
    LocalInAppUpdates updates(queue);
    // Starts as available, so the false below proves that the callback really ran and overwrote
    // it.
    InAppUpdates::UpdateInfo info{true, 1};
    updates.CheckForUpdate([&](ServiceStatus, InAppUpdates::UpdateInfo i) { info = i; });
    Pump();
    EXPECT_FALSE(info.available);

    updates.MakeUpdateAvailable(7, 3);
    updates.CheckForUpdate([&](ServiceStatus, InAppUpdates::UpdateInfo i) { info = i; });
    Pump();
    EXPECT_TRUE(info.available);
    EXPECT_EQ(info.versionCode, 7);
    std::vector<float> progress;
    ServiceStatus finished = ServiceStatus::Canceled;
    updates.StartUpdate([&](float p) { progress.push_back(p); }, [&](ServiceStatus s) { finished = s; });
    // Each pump reports progress once. The third report reaches 1.0, and the success callback has
    // run by the end of the same pump.
    Pump(3);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(finished, ServiceStatus::Success);
    EXPECT_EQ(updates.Installs(), 1);
}

TEST_F(LocalServicesTest, RewardedOfferPlaysThroughItsEventsAndNoFillNeverLoads) {
    LocalRewardedAds ads(queue);
    std::vector<std::string> events;
    ads.OnAvailabilityChanged.Subscribe([&](bool a) { events.push_back(a ? "available" : "unavailable"); });
    ads.OnAdOpened.Subscribe([&] { events.push_back("opened"); });
    ads.OnAdStarted.Subscribe([&] { events.push_back("started"); });
    ads.OnAdEnded.Subscribe([&] { events.push_back("ended"); });
    ads.OnAdRewarded.Subscribe(
        [&](RewardedAds::Placement p) { events.push_back("rewarded " + p.placementName); });
    ads.OnAdClosed.Subscribe([&] { events.push_back("closed"); });
    ads.OnImpression.Subscribe(
        [&](RewardedAds::Impression i) { events.push_back("impression " + i.placement); });
    ads.OnAdShowFailed.Subscribe(
        [&](RewardedAds::Error e) { events.push_back("failed " + std::to_string(e.code)); });
    bool initialized = false;
    ads.Initialize("key", [&] { initialized = true; });
    // Enough frames for both the initialisation callback and the first ad to load.
    Pump(4);
    ASSERT_TRUE(initialized);
    ASSERT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("winscreen_coins");
    Pump(10);
    // The ad stops being available before it opens, the reward comes before the close, and a fresh
    // ad loads afterwards without being asked for.
    EXPECT_EQ(events, (std::vector<std::string>{"available", "unavailable", "opened", "started", "ended",
                                                "rewarded winscreen_coins", "closed",
                                                "impression winscreen_coins", "available"}));
    events.clear();
    // Also withdraws the ad that had already loaded, which is why an "unavailable" event comes
    // before the failed show.
    ads.SetNoFill(true);
    Pump(10);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("requested_reroll");
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"unavailable", "failed 509"}));
    // The refused request is listed too, so this records what was asked for and not what played.
    EXPECT_EQ(ads.Shown(), (std::vector<std::string>{"winscreen_coins", "requested_reroll"}));
}

TEST_F(LocalServicesTest, WebProbeIsOffByDefault) {
    LocalWebProbe web(queue);
    std::optional<bool> ok;
    web.Get("https://example.com/", [&](bool result, std::string) { ok = result; });
    EXPECT_FALSE(ok.has_value());
    Pump();
    // By default the probe answers false without using the network. The answer still goes through
    // the queue, which is why nothing had arrived before the pump.
    EXPECT_EQ(ok, false);
    web.SetOfflineResult(true);
    web.Get("https://example.com/", [&](bool result, std::string) { ok = result; });
    Pump();
    EXPECT_EQ(ok, true);
    // Requests are recorded even when the network is off.
    EXPECT_EQ(web.Requests().size(), 2u);
}

TEST_F(LocalServicesTest, WebProbeWithNetworkReportsAnUnreachableHost) {
    LocalWebProbe web(queue);
    web.SetNetworkEnabled(true);
    std::optional<bool> ok;
    std::string error;
    // Port 1 on the loopback address: refused at once, no outside network needed.
    web.Get("http://127.0.0.1:1/", [&](bool result, std::string e) {
        ok = result;
        error = e;
    });
    // A real connection attempt takes an unknown time, so this pumps until the answer comes. The
    // limit is 500 rounds of 2 ms, about a second, after which the assertion below fails and the
    // test does not hang.
    for (int i = 0; i < 500 && !ok; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(*ok);
    // The error text has to name the host that could not be reached.
    EXPECT_NE(error.find("127.0.0.1"), std::string::npos);
}

TEST_F(LocalServicesTest, PushAndReviewAnswerOnLaterFrames) {
    LocalPushMessages push(queue);
    std::string token;
    std::vector<std::string> messages;
    // Both handlers are attached before Initialize, so they are in place when the pump delivers
    // the token and the message.
    push.OnTokenReceived.Subscribe([&](std::string t) { token = t; });
    push.OnMessageReceived.Subscribe(
        [&](std::string title, std::string body) { messages.push_back(title + ": " + body); });
    push.Initialize();
    push.Subscribe("news");
    push.Deliver("Sale", "All skins half price");
    EXPECT_TRUE(token.empty());
    Pump();
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{"Sale: All skins half price"}));
    EXPECT_EQ(push.Topics(), (std::vector<std::string>{"news"}));

    LocalInAppReview review(queue);
    // The flow can be made to fail as well; the status still comes on a later frame, and the
    // request is counted all the same.
    review.SetFailure(ServiceStatus::Canceled);
    std::optional<ServiceStatus> status;
    review.RequestReviewFlow([&](ServiceStatus s) { status = s; });
    EXPECT_FALSE(status.has_value());
    Pump();
    EXPECT_EQ(status, ServiceStatus::Canceled);
    EXPECT_EQ(review.Requests(), 1);
}
