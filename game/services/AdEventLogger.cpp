/*
 * Queues analytics events until the backend is ready and turns the ad service's callbacks into
 * such events. Ad callbacks go through Log, LogError, LogPlacement or OnImpression, which put a
 * name and parameters in one queue shared by the whole program. Pump, called once per frame, then
 * sends, keeps or drops what waits, depending on the game manager and the backend state in
 * AnalyticsGate. SendEvent bypasses the queue and hands an event straight to the analytics
 * service.
 */
#include "game/services/AdEventLogger.h"

#include <charconv>
#include <vector>

#include "engine/services/Services.h"
#include "game/services/AnalyticsGate.h"

namespace vantora::game {
namespace {

struct Deferred {
    std::string name;
    std::optional<EventParameters> parameters;
};

// A function-local static is created on first use, so static calls to Log work before any
// AdEventLogger exists.
std::vector<Deferred>& Queue() {
    static std::vector<Deferred> waiting;
    return waiting;
}

// A number as text the way the analytics backend expects it (shortest round trip).
std::string NumberText(double value) {
    // The shortest round-trip text of a double needs at most 24 characters, so 32 suffice.
    // to_chars writes no terminator, hence the string built from a pointer range; 0.1 becomes
    // "0.1".
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

void SendEvent(const std::string& name, const EventParameters& parameters) {
    if (AnalyticsService* analytics = Services::Analytics()) analytics->LogEvent(name, parameters);
}

AdEventLogger::AdEventLogger(RewardedAds* ads) : ads_(ads) {
    if (!ads_) return;
    // The level name is read when the ad event fires, not when Pump sends it, so a level change
    // during the wait does not alter it.
    tokens_[0] = ads_->OnAdOpened.Subscribe([] {
        Log("rewarded_ad_shown", EventParameters{{"level_name", AnalyticsGate::LevelName()}});
    });
    tokens_[1] = ads_->OnAdClosed.Subscribe([] {
        Log("rewarded_ad_closed", EventParameters{{"level_name", AnalyticsGate::LevelName()}});
    });
    tokens_[2] = ads_->OnAdStarted.Subscribe([] { Log("rewarded_ad_started"); });
    tokens_[3] = ads_->OnAdEnded.Subscribe([] { Log("rewarded_ad_ended"); });
    tokens_[4] = ads_->OnAvailabilityChanged.Subscribe([](bool available) {
        Log("rewarded_ad_availability_changed",
            EventParameters{{"isAvailable", std::string(available ? "True" : "False")}});
    });
    tokens_[5] = ads_->OnAdRewarded.Subscribe(
        [](RewardedAds::Placement p) { LogPlacement("rewarded_ad_earned", &p); });
    tokens_[6] = ads_->OnAdClicked.Subscribe(
        [](RewardedAds::Placement p) { LogPlacement("rewarded_ad_clicked", &p); });
    tokens_[7] =
        ads_->OnAdShowFailed.Subscribe([](RewardedAds::Error e) { LogError("rewarded_ad_failed", &e); });
    // The one handler that captures this, because OnImpression reads the service's name from ads_;
    // it must be unsubscribed before this object goes.
    tokens_[8] = ads_->OnImpression.Subscribe([this](RewardedAds::Impression i) { OnImpression(i); });
}

AdEventLogger::~AdEventLogger() {
    // The service may have been uninstalled (and gone) first.
    if (!ads_ || Services::Ads() != ads_) return;
    // Each token goes back to the event that issued it, so the indices must match the
    // constructor's.
    ads_->OnAdOpened.Unsubscribe(tokens_[0]);
    ads_->OnAdClosed.Unsubscribe(tokens_[1]);
    ads_->OnAdStarted.Unsubscribe(tokens_[2]);
    ads_->OnAdEnded.Unsubscribe(tokens_[3]);
    ads_->OnAvailabilityChanged.Unsubscribe(tokens_[4]);
    ads_->OnAdRewarded.Unsubscribe(tokens_[5]);
    ads_->OnAdClicked.Unsubscribe(tokens_[6]);
    ads_->OnAdShowFailed.Unsubscribe(tokens_[7]);
    ads_->OnImpression.Unsubscribe(tokens_[8]);
}

void AdEventLogger::Log(const std::string& name, std::optional<EventParameters> parameters) {
    if (!AnalyticsGate::GameManagerExists()) return;
    Queue().push_back(Deferred{name, std::move(parameters)});
}

void AdEventLogger::LogError(const std::string& name, const RewardedAds::Error* error) {
    if (!error) return;
    Log(name,
        EventParameters{{"code", std::int64_t{error->code}}, {"description", std::int64_t{error->code}}});
}

void AdEventLogger::LogPlacement(const std::string& name, const RewardedAds::Placement* placement) {
    if (!placement) return;
    Log(name, EventParameters{{"placementName", placement->placementName},
                              {"rewardAmount", std::int64_t{placement->rewardAmount}},
                              {"rewardName", placement->rewardName}});
}

void AdEventLogger::OnImpression(const RewardedAds::Impression& i) {
    // A missing amount is sent as "unknown", which keeps it distinct from a real zero, sent as
    // "0".
    const auto number = [](const std::optional<double>& v) {
        return v ? NumberText(*v) : std::string("unknown");
    };
    const std::string conversion =
        i.conversionValue ? std::to_string(*i.conversionValue) : std::string("unknown");
    Log("ad_impression", EventParameters{
                             {"ad_platform", ads_ ? ads_->Name() : std::string()},
                             {"auctionId", i.auctionId},
                             {"adUnit", i.adUnit},
                             {"country", i.country},
                             {"ab", i.ab},
                             {"segmentName", i.segmentName},
                             {"placement", i.placement},
                             {"adNetwork", i.adNetwork},
                             {"instanceName", i.instanceName},
                             {"instanceId", i.instanceId},
                             {"revenue", number(i.revenue)},
                             {"precision", i.precision},
                             {"lifetimeRevenue", number(i.lifetimeRevenue)},
                             {"encryptedCPM", i.encryptedCPM},
                             {"conversionValue", conversion},
                         });
}

void AdEventLogger::Pump() {
    auto& waiting = Queue();
    if (waiting.empty()) return;
    // Checked before the backend state, so events left behind by a vanished game manager are
    // dropped even if the backend never became ready.
    if (!AnalyticsGate::GameManagerExists()) {
        waiting.clear();  // the waits belonged to the game manager
        return;
    }
    if (!AnalyticsGate::BackendInitialized()) return;
    // The batch is taken out before sending: an event logged during a send joins the emptied queue
    // for the next Pump instead of changing the vector being looped over. The clear gives the
    // moved-from vector a defined empty state.
    auto sending = std::move(waiting);
    waiting.clear();
    // Events go out in the order they were logged, and one logged without parameters gets an empty
    // set.
    for (const Deferred& d : sending) SendEvent(d.name, d.parameters.value_or(EventParameters{}));
}

std::size_t AdEventLogger::Waiting() {
    return Queue().size();
}

void AdEventLogger::Reset() {
    Queue().clear();
}

}  // namespace vantora::game
