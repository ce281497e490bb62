/*
 * Forwards stage and level progress to the publisher's progress service. Each call fetches the
 * service anew through Service(), which logs an error and yields null when it is unavailable; the
 * call then does nothing or returns a fallback value.
 */
#include "game/services/TessalyAnalytics.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace vantora::game {
namespace {

// The progress service if it is there; otherwise logs the error line and returns null.
ProgressService* Service() {
    ProgressService* p = Services::Progress();
    if (p && p->Available()) return p;
    // An installed service names its own missing component; the fixed path stands in when there is
    // no service at all.
    const std::string path = p ? p->ComponentPath() : std::string("Publisher/ProgressTracker");
    Log::Error("TessalySDK: " + path + " is null.");
    return nullptr;
}

}  // namespace

void TessalyAnalytics::StartStage(int stageNumber) {
    if (ProgressService* p = Service()) p->StartStage(stageNumber);
}

void TessalyAnalytics::CompleteStage(int levelSize, int score, int stageNumber) {
    // The size is passed on one higher: a levelSize of 4 is reported as 5.
    if (ProgressService* p = Service()) p->CompleteStage(levelSize + 1, score, stageNumber);
}

void TessalyAnalytics::FailStage(int score) {
    if (ProgressService* p = Service()) p->FailStage(score, -1);
}

void TessalyAnalytics::OverrideStage(int stage) {
    if (ProgressService* p = Service()) p->OverrideStage(stage);
}

void TessalyAnalytics::OverrideLevel(int level) {
    if (ProgressService* p = Service()) p->OverrideLevel(level);
}

int TessalyAnalytics::GetCurrentLevel() {
    ProgressService* p = Service();
    return p ? p->CurrentLevel() : -1;
}

int TessalyAnalytics::GetCurrentStage() {
    ProgressService* p = Service();
    return p ? p->CurrentStage() : 0;
}

EventToken TessalyAnalytics::SubscribeToLevelCompleted(std::function<void(int)> callback) {
    ProgressService* p = Service();
    // Token 0 here means that nothing was subscribed and the callback will not run.
    return p ? p->OnLevelCompleted.Subscribe(std::move(callback)) : 0;
}

void TessalyAnalytics::UnsubscribeFromLevelCompleted(EventToken token) {
    if (ProgressService* p = Service()) p->OnLevelCompleted.Unsubscribe(token);
}

}  // namespace vantora::game
