#pragma once
// Local stand-ins for the outside services. They answer like the real ones from the game's
// side (later frames, through the service queue), can be told to fail or be slow, and record
// what they were sent: reports as JSON lines in "analytics.jsonl" of the data folder, cloud
// saves in its "cloud" folder.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/services/LocalCloudSavedGames.h"
#include "engine/services/Services.h"

namespace vantora {

// Appends one JSON object per line to a file; also keeps the lines for tests.
class JsonLinesLog {
  public:
    explicit JsonLinesLog(std::filesystem::path path);
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;
    // Writes `service` and `event` with the parameters in their order.
    void Write(const std::string& service, const std::string& event, const EventParameters& parameters);
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::vector<std::string> lines_;
    bool warned_ = false;
};

// What a reporting stand-in was sent.
struct SentEvent {
    std::string name;
    EventParameters parameters;
};

class LocalAnalytics : public AnalyticsService {
  public:
    explicit LocalAnalytics(JsonLinesLog& log) : log_(log) {}
    void LogEvent(const std::string& name, const EventParameters& parameters) override;
    void LogAppOpen() override { LogEvent("app_open", {}); }
    const std::vector<SentEvent>& Sent() const { return sent_; }
    // Names of the events sent so far, in order.
    std::vector<std::string> SentNames() const;

  private:
    JsonLinesLog& log_;
    std::vector<SentEvent> sent_;
};

class LocalAppEvents : public AppEventsService {
  public:
    LocalAppEvents(JsonLinesLog& log, ServiceQueue& queue) : log_(log), queue_(queue) {}
    void Initialize(std::function<void()> ready) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override;
    int Activations() const { return activations_; }

  private:
    JsonLinesLog& log_;
    ServiceQueue& queue_;
    bool initialized_ = false;
    int activations_ = 0;
};

class LocalProgress : public ProgressService {
  public:
    LocalProgress(JsonLinesLog& log, ServiceQueue& queue) : log_(log), queue_(queue) {}
    bool Available() const override { return available_; }
    std::string ComponentPath() const override { return "Publisher/ProgressTracker"; }
    void StartStage(int stageNumber) override;
    void CompleteStage(int levelSize, int score, int stageNumber) override;
    void FailStage(int score, int stageNumber) override;
    void OverrideStage(int stage) override;
    void OverrideLevel(int level) override;
    int CurrentLevel() const override { return level_; }
    int CurrentStage() const override { return stage_; }
    // Makes the progress component go missing (or come back).
    void SetAvailable(bool available) { available_ = available; }
    const std::vector<SentEvent>& Sent() const { return sent_; }

  private:
    void Record(const std::string& name, EventParameters parameters);
    JsonLinesLog& log_;
    ServiceQueue& queue_;
    bool available_ = true;
    int level_ = 0;
    int stage_ = 0;
    std::vector<SentEvent> sent_;
};

class LocalCrashReporter : public CrashReporter {
  public:
    explicit LocalCrashReporter(JsonLinesLog& log) : log_(log) {}
    ~LocalCrashReporter() override;
    void Log(const std::string& message) override;
    void RecordError(const std::string& message) override;
    // Sends every error line of the engine log as a breadcrumb from now on (or stops).
    void ForwardLogErrors(bool forward);
    std::vector<std::string> Breadcrumbs() const;
    const std::vector<std::string>& Errors() const { return errors_; }

  private:
    JsonLinesLog& log_;
    mutable std::mutex mutex_;  // error lines may be logged from any thread
    std::vector<std::string> breadcrumbs_;
    std::vector<std::string> errors_;
    int listener_ = 0;
};

class LocalBackend : public AppServicesBackend {
  public:
    ~LocalBackend() override;
    std::string Name() const override { return "Nimbus"; }
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    // The answer of the next checks and how long the worker takes to give it.
    void SetResult(DependencyStatus status) { result_ = status; }
    void SetDelayMilliseconds(int ms) { delayMs_ = ms; }
    // Waits for running checks to finish (tests).
    void Join();
    // Answers on the main thread through `queue`, `frames` frames after the request, instead of
    // from a worker after a wall-clock delay: headless and replayed runs must not depend on
    // the clock. Null restores the worker.
    void AnswerThroughQueue(ServiceQueue* queue, int frames = 2) {
        queue_ = queue;
        queueFrames_ = frames;
    }

  private:
    std::atomic<DependencyStatus> result_{DependencyStatus::Available};
    std::atomic<int> delayMs_{5};
    std::vector<std::thread> workers_;
    ServiceQueue* queue_ = nullptr;
    int queueFrames_ = 2;
};

class LocalInAppUpdates : public InAppUpdates {
  public:
    explicit LocalInAppUpdates(ServiceQueue& queue) : queue_(queue) {}
    void CheckForUpdate(std::function<void(ServiceStatus, UpdateInfo)> done) override;
    void StartUpdate(std::function<void(float)> progress,
                     std::function<void(ServiceStatus)> finished) override;
    // No update is available until a test makes one.
    void MakeUpdateAvailable(int versionCode, int downloadFrames = 5);
    void SetUpdateFails(bool fails) { fails_ = fails; }
    int Installs() const { return installs_; }

  private:
    void Step(int frame, std::function<void(float)> progress, std::function<void(ServiceStatus)> finished);
    ServiceQueue& queue_;
    UpdateInfo info_;
    int downloadFrames_ = 5;
    bool fails_ = false;
    int installs_ = 0;
};

class LocalInAppReview : public InAppReview {
  public:
    explicit LocalInAppReview(ServiceQueue& queue) : queue_(queue) {}
    void RequestReviewFlow(std::function<void(ServiceStatus)> done) override;
    void LaunchReviewFlow(std::function<void(ServiceStatus)> done) override;
    void SetFailure(ServiceStatus status) { failure_ = status; }
    int Requests() const { return requests_; }
    int Launches() const { return launches_; }

  private:
    ServiceQueue& queue_;
    ServiceStatus failure_ = ServiceStatus::Success;
    int requests_ = 0;
    int launches_ = 0;
};

class LocalRewardedAds : public RewardedAds {
  public:
    explicit LocalRewardedAds(ServiceQueue& queue) : queue_(queue) {}
    std::string Name() const override { return "AdRelay"; }
    void Initialize(const std::string& appKey, std::function<void()> initialized) override;
    bool IsRewardedVideoAvailable() const override { return available_; }
    void ShowRewardedVideo(const std::string& placementName) override;
    void SetAdUnits(std::vector<AdUnit> units) override { adUnits_ = std::move(units); }
    void SetMetaData(const std::string& key, const std::string& value) override { metaData_[key] = value; }
    void ShouldTrackNetworkState(bool track) override { tracksNetwork_ = track; }
    void SetConsent(bool consent) override { consent_ = consent; }
    void OnApplicationPause(bool paused) override { pauses_.push_back(paused); }
    // What the game told the service, for tests.
    const std::vector<AdUnit>& AdUnits() const { return adUnits_; }
    const std::map<std::string, std::string>& MetaData() const { return metaData_; }
    bool TracksNetworkState() const { return tracksNetwork_; }
    std::optional<bool> Consent() const { return consent_; }
    const std::vector<bool>& Pauses() const { return pauses_; }

    // No fill: no offer ever loads (and a showing offer is not replaced).
    void SetNoFill(bool noFill);
    // The next show fails with this error instead of playing.
    void FailNextShow(int code, std::string description);
    // The player closes the next offer early, without a reward.
    void SkipNextReward() { skipReward_ = true; }
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    // Placements shown so far, in order.
    const std::vector<std::string>& Shown() const { return shown_; }

  private:
    void ScheduleLoad();
    void SetAvailable(bool available);
    ServiceQueue& queue_;
    std::vector<AdUnit> adUnits_;
    std::map<std::string, std::string> metaData_;
    bool tracksNetwork_ = false;
    std::optional<bool> consent_;
    std::vector<bool> pauses_;
    bool initialized_ = false;
    bool available_ = false;
    bool loading_ = false;
    bool noFill_ = false;
    bool skipReward_ = false;
    std::optional<Error> nextFailure_;
    int loadFrames_ = 3;
    int auction_ = 0;
    std::vector<std::string> shown_;
};

class LocalPushMessages : public PushMessages {
  public:
    explicit LocalPushMessages(ServiceQueue& queue) : queue_(queue) {}
    void Initialize() override;
    void Subscribe(const std::string& topic) override { topics_.push_back(topic); }
    // Delivers a message on the next frame, as the service would.
    void Deliver(const std::string& title, const std::string& body);
    const std::vector<std::string>& Topics() const { return topics_; }

  private:
    ServiceQueue& queue_;
    std::vector<std::string> topics_;
};

// Off by default (no network: every request answers `offlineResult` on the next frame);
// when enabled, a worker thread opens a TCP connection to the address's host.
class LocalWebProbe : public WebProbe {
  public:
    explicit LocalWebProbe(ServiceQueue& queue) : queue_(queue) {}
    ~LocalWebProbe() override;
    void Get(const std::string& address, std::function<void(bool, std::string)> done) override;
    void SetNetworkEnabled(bool enabled) { network_ = enabled; }
    void SetOfflineResult(bool ok) { offlineResult_ = ok; }
    const std::vector<std::string>& Requests() const { return requests_; }

  private:
    struct Pending;
    void Poll(std::shared_ptr<Pending> pending);
    ServiceQueue& queue_;
    bool network_ = false;
    bool offlineResult_ = false;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
};

// Every stand-in, created over one data folder and one queue and installed in Services.
class LocalServices {
  public:
    LocalServices(const std::filesystem::path& dataDir, ServiceQueue& queue);
    // Uninstalls, and drops the queue's waiting answers (they would reach destroyed stand-ins).
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    JsonLinesLog log;
    LocalCloudSavedGames cloud;
    LocalAnalytics analytics;
    LocalAppEvents appEvents;
    LocalProgress progress;
    LocalCrashReporter crash;
    LocalBackend backend;
    LocalInAppUpdates updates;
    LocalInAppReview review;
    LocalRewardedAds ads;
    LocalPushMessages push;
    LocalWebProbe web;

  private:
    ServiceQueue& queue_;
};

}  // namespace vantora
