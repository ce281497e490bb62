/*
 * Answers the game's requests to outside services locally, mostly by posting callbacks to a shared
 * ServiceQueue so they arrive on later frames. The analytics, app event, progress and crash
 * reporters append their reports through one shared JsonLinesLog. The dependency check and the web
 * probe can use worker threads: the probe brings its result back through the queue, while the
 * dependency worker calls its callback directly. LocalServices builds the set over one folder and
 * queue and installs it. Queued callbacks hold raw pointers to these objects, so the queue has to
 * be emptied before they are destroyed.
 */
#include "engine/services/LocalServices.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/app/Files.h"
#include "engine/core/Log.h"

namespace vantora {

const char* AppServicesBackend::DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached for a value outside the enumerators; leaving out a default case lets the compiler
    // warn when a new enumerator is not handled.
    return "Unknown";
}

// ---- JsonLinesLog ----

JsonLinesLog::JsonLinesLog(std::filesystem::path path) : path_(std::move(path)) {}

JsonLinesLog::~JsonLinesLog() {
    // Null when nothing was written or the open failed, and fclose does not accept null.
    if (file_) std::fclose(file_);
}

void JsonLinesLog::Write(const std::string& service, const std::string& event,
                         const EventParameters& parameters) {
    // The ordered variant keeps insertion order, where plain json would sort the keys. A parameter
    // name that occurs twice keeps its first position and takes the last value.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const EventParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line = {{"service", service}, {"event", event}, {"parameters", params}};
    // Indent -1 keeps the object on one line, which the format depends on. The replace handler
    // substitutes invalid UTF-8, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The file is opened on the first write, in append mode so lines from earlier runs stay. After
    // a failed open each later write tries again, but the warning appears once.
    if (!file_) {
        if (!path_.parent_path().empty()) Files::EnsureDirectory(path_.parent_path());
        file_ = std::fopen(path_.c_str(), "a");
        if (!file_ && !warned_) {
            warned_ = true;
            Log::Warning("Cannot open " + path_.string() +
                         " for the service reports; keeping them in memory");
        }
    }
    if (file_) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        // Flushed per line so reports already written survive if the process dies abruptly.
        std::fflush(file_);
    }
    // Moved last, because the file write above still needs the text; the line is kept here even
    // when there is no file.
    lines_.push_back(std::move(text));
}

// ---- analytics, app events, progress, crash reports ----

void LocalAnalytics::LogEvent(const std::string& name, const EventParameters& parameters) {
    sent_.push_back(SentEvent{name, parameters});
    log_.Write("analytics", name, parameters);
}

std::vector<std::string> LocalAnalytics::SentNames() const {
    std::vector<std::string> names;
    for (const auto& e : sent_) names.push_back(e.name);
    return names;
}

void LocalAppEvents::Initialize(std::function<void()> ready) {
    queue_.Post([this, ready = std::move(ready)] {
        // Set before the callback, so ready may call ActivateApp straight away.
        initialized_ = true;
        if (ready) ready();
    });
}

void LocalAppEvents::ActivateApp() {
    if (!initialized_) {
        Log::Warning("App events: activation reported before the service was ready; dropped");
        return;
    }
    ++activations_;
    log_.Write("appEvents", "activate_app", {});
}

void LocalProgress::Record(const std::string& name, EventParameters parameters) {
    // The log takes the parameters by reference, so it must run before they are moved into sent_.
    log_.Write("progress", name, parameters);
    sent_.push_back(SentEvent{name, std::move(parameters)});
}

void LocalProgress::StartStage(int stageNumber) {
    stage_ = stageNumber;
    Record("start_stage", {{"stage", std::int64_t{stageNumber}}});
}

void LocalProgress::CompleteStage(int levelSize, int score, int stageNumber) {
    Record("complete_stage", {{"levelSize", std::int64_t{levelSize}},
                              {"score", std::int64_t{score}},
                              {"stage", std::int64_t{stageNumber}}});
    // Stages count from 0. With levelSize 3, completing stage 1 gives stage_ 2 and the level goes
    // on; completing stage 2 gives 3, so level 0 becomes level 1 at stage 0 and the event carries
    // 0, the level just finished.
    stage_ = stageNumber + 1;
    if (stage_ >= levelSize) {
        const int completed = level_;
        ++level_;
        stage_ = 0;
        // Posted, not invoked here, so handlers run after this call has returned and already see
        // the new level and stage.
        queue_.Post([this, completed] { OnLevelCompleted.Invoke(completed); });
    }
}

void LocalProgress::FailStage(int score, int stageNumber) {
    // stage_ stays as it is, so the failed stage remains the current one.
    Record("fail_stage", {{"score", std::int64_t{score}}, {"stage", std::int64_t{stageNumber}}});
}

void LocalProgress::OverrideStage(int stage) {
    // Sets the position without the end-of-level check in CompleteStage, so no level completion is
    // raised.
    stage_ = stage;
    Record("override_stage", {{"stage", std::int64_t{stage}}});
}

void LocalProgress::OverrideLevel(int level) {
    level_ = level;
    Record("override_level", {{"level", std::int64_t{level}}});
}

LocalCrashReporter::~LocalCrashReporter() {
    // The log listener captures this and must be removed before the object goes away.
    ForwardLogErrors(false);
}

void LocalCrashReporter::Log(const std::string& message) {
    std::lock_guard lock(mutex_);
    breadcrumbs_.push_back(message);
}

void LocalCrashReporter::RecordError(const std::string& message) {
    std::vector<std::string> crumbs;
    {
        std::lock_guard lock(mutex_);
        errors_.push_back(message);
        // Copied under the mutex so the file write below runs without it and threads logging
        // errors do not wait on disk. The breadcrumbs are not cleared: every report repeats them
        // from the start, as log0, log1 and so on.
        crumbs = breadcrumbs_;
    }
    EventParameters params{{"message", message}};
    for (std::size_t i = 0; i < crumbs.size(); ++i) params.push_back({"log" + std::to_string(i), crumbs[i]});
    log_.Write("crash", "non_fatal", params);
}

void LocalCrashReporter::ForwardLogErrors(bool forward) {
    // A listener_ of 0 means not registered, which makes repeated calls with the same value
    // harmless. Inside this class plain Log names the method, hence the vantora:: qualification.
    if (forward && listener_ == 0) {
        listener_ = vantora::Log::AddListener([this](vantora::Log::Level level, const std::string& line) {
            if (level == vantora::Log::Level::Error) Log(line);
        });
    } else if (!forward && listener_ != 0) {
        vantora::Log::RemoveListener(listener_);
        listener_ = 0;
    }
}

std::vector<std::string> LocalCrashReporter::Breadcrumbs() const {
    std::lock_guard lock(mutex_);
    return breadcrumbs_;
}

// ---- backend ----

LocalBackend::~LocalBackend() {
    Join();
}

void LocalBackend::CheckDependencies(std::function<void(DependencyStatus)> done) {
    // Result and delay are read at request time, so changing them later does not affect a check
    // already under way.
    const DependencyStatus status = result_.load();
#ifdef __EMSCRIPTEN__
    // The web page has no threads: the check answers at once (the caller only sets a flag).
    if (done) done(status);
    return;
#endif
    if (queue_) {
        queue_->Post(
            [status, done = std::move(done)] {
                if (done) done(status);
            },
            queueFrames_);
        return;
    }
    const int delay = delayMs_.load();
    // Here done runs on the worker thread, so it must not touch main-thread state without
    // synchronization. The thread object stays in workers_ until Join.
    workers_.emplace_back([status, delay, done = std::move(done)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (done) done(status);
    });
}

void LocalBackend::Join() {
    // Once this returns, the callbacks of the joined checks have run. It must not be called from
    // such a callback, since a thread cannot join itself.
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    workers_.clear();
}

// ---- store flows ----

void LocalInAppUpdates::CheckForUpdate(std::function<void(ServiceStatus, UpdateInfo)> done) {
    queue_.Post([this, done = std::move(done)] {
        // info_ is read when the answer is delivered, so an update made available after the
        // request is still reported.
        if (done) done(ServiceStatus::Success, info_);
    });
}

void LocalInAppUpdates::StartUpdate(std::function<void(float)> progress,
                                    std::function<void(ServiceStatus)> finished) {
    if (!info_.available) {
        queue_.Post([finished = std::move(finished)] {
            if (finished) finished(ServiceStatus::BadInput);
        });
        return;
    }
    Step(0, std::move(progress), std::move(finished));
}

void LocalInAppUpdates::Step(int frame, std::function<void(float)> progress,
                             std::function<void(ServiceStatus)> finished) {
    // Each step posts the next one, so progress advances once per queued answer. With 5 download
    // frames, frame runs from 0 to 4 and reports 0.2, 0.4, 0.6, 0.8 and 1.0, then finished is
    // called. The lambda is mutable so the callbacks can be moved onward.
    queue_.Post([this, frame, progress = std::move(progress), finished = std::move(finished)]() mutable {
        const float fraction = static_cast<float>(frame + 1) / static_cast<float>(downloadFrames_);
        // The cap matters when MakeUpdateAvailable shortens the download midway: frame 3 with a
        // new length of 2 would give 4 / 2 = 2.
        if (progress) progress(fraction > 1 ? 1.0f : fraction);
        if (frame + 1 < downloadFrames_) {
            Step(frame + 1, std::move(progress), std::move(finished));
            return;
        }
        // Success clears info_, so the next check finds no update; a failure leaves it in place
        // and StartUpdate can be tried again.
        if (!fails_) {
            ++installs_;
            info_ = UpdateInfo{};
        }
        if (finished) finished(fails_ ? ServiceStatus::InternalError : ServiceStatus::Success);
    });
}

void LocalInAppUpdates::MakeUpdateAvailable(int versionCode, int downloadFrames) {
    info_ = UpdateInfo{true, versionCode};
    // At least 1, because Step divides by it.
    downloadFrames_ = downloadFrames < 1 ? 1 : downloadFrames;
}

void LocalInAppReview::RequestReviewFlow(std::function<void(ServiceStatus)> done) {
    ++requests_;
    queue_.Post([this, done = std::move(done)] {
        if (done) done(failure_);
    });
}

void LocalInAppReview::LaunchReviewFlow(std::function<void(ServiceStatus)> done) {
    ++launches_;
    queue_.Post([this, done = std::move(done)] {
        if (done) done(failure_);
    });
}

// ---- rewarded offers ----

void LocalRewardedAds::Initialize(const std::string& appKey, std::function<void()> initialized) {
    (void)appKey;
    queue_.Post([this, initialized = std::move(initialized)] {
        // Must come before ScheduleLoad, which does nothing until initialized_ is set.
        initialized_ = true;
        if (initialized) initialized();
        ScheduleLoad();
    });
}

void LocalRewardedAds::SetAvailable(bool available) {
    // Listeners hear about changes only, and are called synchronously from within this method.
    if (available_ == available) return;
    available_ = available;
    OnAvailabilityChanged.Invoke(available);
}

void LocalRewardedAds::ScheduleLoad() {
    // loading_ keeps a single load in flight. If no-fill is switched on and off again during a
    // load, this returns early and the waiting load still delivers.
    if (!initialized_ || noFill_ || available_ || loading_) return;
    loading_ = true;
    queue_.Post(
        [this] {
            loading_ = false;
            // Checked again because no-fill may have been switched on while the load was waiting.
            if (!noFill_) SetAvailable(true);
        },
        loadFrames_);
}

void LocalRewardedAds::SetNoFill(bool noFill) {
    noFill_ = noFill;
    if (noFill)
        SetAvailable(false);
    else
        ScheduleLoad();
}

void LocalRewardedAds::FailNextShow(int code, std::string description) {
    nextFailure_ = Error{code, std::move(description)};
}

void LocalRewardedAds::ShowRewardedVideo(const std::string& placementName) {
    shown_.push_back(placementName);
    // A failed show is still recorded in shown_. With a planned failure the loaded offer is not
    // used up, since availability changes only further down.
    if (!available_ || nextFailure_) {
        const Error error = nextFailure_.value_or(Error{509, "No ads to show"});
        nextFailure_.reset();
        queue_.Post([this, error] { OnAdShowFailed.Invoke(error); });
        return;
    }
    // The offer is used up as soon as it starts, so a second show before the next load fails.
    // skipReward_ is likewise consumed only by a show that really plays.
    SetAvailable(false);
    const bool reward = !skipReward_;
    skipReward_ = false;
    const Placement placement{placementName, "Reward", 1};
    const int auction = ++auction_;
    // The offer plays over a few frames: opened, started, ended, rewarded, closed, impression.
    queue_.Post([this] { OnAdOpened.Invoke(); }, 1);
    queue_.Post([this] { OnAdStarted.Invoke(); }, 2);
    queue_.Post([this] { OnAdEnded.Invoke(); }, 3);
    // A skipped reward leaves frame 4 empty; the offer still closes on frame 5.
    if (reward) queue_.Post([this, placement] { OnAdRewarded.Invoke(placement); }, 4);
    queue_.Post(
        [this, placement, auction] {
            OnAdClosed.Invoke();
            Impression impression;
            impression.auctionId = "local-" + std::to_string(auction);
            impression.adUnit = "rewarded_video";
            impression.country = "ZZ";
            impression.placement = placement.placementName;
            impression.adNetwork = "local";
            impression.instanceName = "Local";
            impression.instanceId = "0";
            impression.precision = "ESTIMATED";
            impression.revenue = 0.0;
            OnImpression.Invoke(impression);
            // Loading restarts only after the close, so with the default of 3 load frames the next
            // offer is ready 3 frames later.
            ScheduleLoad();
        },
        5);
}

// ---- push ----

void LocalPushMessages::Initialize() {
    queue_.Post([this] { OnTokenReceived.Invoke("local-push-token"); });
}

void LocalPushMessages::Deliver(const std::string& title, const std::string& body) {
    queue_.Post([this, title, body] { OnMessageReceived.Invoke(title, body); });
}

// ---- web probe ----

struct LocalWebProbe::Pending {
    // Publishes ok and error: the worker writes them before storing true here, and Poll reads them
    // only after seeing true. The callback is invoked from the queue, not by the worker.
    std::atomic<bool> done{false};
    bool ok = false;
    std::string error;
    std::function<void(bool, std::string)> callback;
};

LocalWebProbe::~LocalWebProbe() {
    // Destroying a joinable std::thread ends the program, so this waits, possibly until a pending
    // connect times out.
    for (auto& w : workers_)
        if (w.joinable()) w.join();
}

namespace {

// The host and port of an http(s) address; empty host when it has none.
std::pair<std::string, std::string> HostAndPort(const std::string& address) {
    // The scheme picks the default port and an explicit one replaces it: https with
    // "host:8443/path" starts at 443, cuts the text at the slash, then splits it into "host" and
    // "8443".
    std::string port = "80";
    std::size_t start = 0;
    if (address.rfind("https://", 0) == 0) {
        start = 8;
        port = "443";
    } else if (address.rfind("http://", 0) == 0) {
        start = 7;
    }
    const std::size_t end = address.find_first_of("/?#", start);
    std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const auto colon = host.rfind(':');
        colon != std::string::npos && host.find(']') == std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    return {host, port};
}

}  // namespace

void LocalWebProbe::Get(const std::string& address, std::function<void(bool, std::string)> done) {
    requests_.push_back(address);
    if (!network_) {
        // Captured now, so a later SetOfflineResult affects new requests only.
        const bool ok = offlineResult_;
        queue_.Post([ok, done = std::move(done)] {
            if (done) done(ok, ok ? std::string() : std::string("network disabled"));
        });
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->callback = std::move(done);
    // Captures the shared state and not this, so the worker touches neither the probe nor the
    // queue.
    workers_.emplace_back([pending, address] {
        const auto [host, port] = HostAndPort(address);
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (host.empty() || ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
            pending->error = "cannot resolve \"" + host + "\"";
        } else {
            // Tries the resolved addresses in turn, for example IPv6 and IPv4, until one connects.
            for (addrinfo* a = found; a && !pending->ok; a = a->ai_next) {
                const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
                if (fd < 0) continue;
                // On Linux the send timeout also limits connect, so an unresponsive address costs
                // about 5 seconds.
                timeval timeout{5, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
                // The connection alone counts as success; no request is sent, so the path and the
                // server's reply play no part.
                if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) pending->ok = true;
                ::close(fd);
            }
            ::freeaddrinfo(found);
            if (!pending->ok) pending->error = "cannot connect to " + host;
        }
        pending->done.store(true, std::memory_order_release);
    });
    Poll(pending);
}

void LocalWebProbe::Poll(std::shared_ptr<Pending> pending) {
    queue_.Post([this, pending] {
        if (!pending->done.load(std::memory_order_acquire)) {
            // Not finished yet, so look again on a later frame instead of blocking the main
            // thread.
            Poll(pending);
            return;
        }
        if (pending->callback) pending->callback(pending->ok, pending->error);
    });
}

// ---- bundle ----

LocalServices::LocalServices(const std::filesystem::path& dataDir, ServiceQueue& queue)
    : log(dataDir / "analytics.jsonl"),
      cloud(dataDir / "cloud", queue),
      analytics(log),
      appEvents(log, queue),
      progress(log, queue),
      crash(log),
      updates(queue),
      review(queue),
      ads(queue),
      push(queue),
      web(queue),
      queue_(queue) {
    // The set holds plain pointers to members of this object, which therefore has to stay at one
    // address while installed.
    Services::Set set;
    set.cloud = &cloud;
    set.analytics = &analytics;
    set.appEvents = &appEvents;
    set.progress = &progress;
    set.crash = &crash;
    set.backend = &backend;
    set.updates = &updates;
    set.review = &review;
    set.ads = &ads;
    set.push = &push;
    set.web = &web;
    Services::Install(set);
}

LocalServices::~LocalServices() {
    // Clears the registry only if it still points here, so a bundle installed later is left alone.
    if (Services::Cloud() == &cloud) Services::Clear();
    // Runs before the members are destroyed, while the queued lambdas' pointers are still valid.
    queue_.Clear();
}

}  // namespace vantora
