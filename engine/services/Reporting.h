#pragma once
// Reporting services: analytics events, the social network's app events, the publisher's
// progress counter and the crash reporter. All fire-and-forget from the game's side.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Event.h"

namespace vantora {

// One named parameter of an event: a string or an integer.
struct EventParameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;
    bool operator==(const EventParameter&) const = default;
};
using EventParameters = std::vector<EventParameter>;

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& name, const EventParameters& parameters) = 0;
    // The service's standard app-open event.
    virtual void LogAppOpen() = 0;
};

// The social network's app-events service: only app activation is reported.
class AppEventsService {
  public:
    virtual ~AppEventsService() = default;
    // Starts the client; `ready` runs on a later frame when it is ready.
    virtual void Initialize(std::function<void()> ready) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
};

// The publisher's progress counter (stages within numbered levels).
class ProgressService {
  public:
    virtual ~ProgressService() = default;
    // False when the publisher's progress component is missing; calls must not be made then.
    virtual bool Available() const = 0;
    // Where the progress component should be, for the error line when it is missing.
    virtual std::string ComponentPath() const = 0;
    virtual void StartStage(int stageNumber) = 0;
    virtual void CompleteStage(int levelSize, int score, int stageNumber) = 0;
    virtual void FailStage(int score, int stageNumber) = 0;
    virtual void OverrideStage(int stage) = 0;
    virtual void OverrideLevel(int level) = 0;
    virtual int CurrentLevel() const = 0;
    virtual int CurrentStage() const = 0;
    // Raised (with the completed level number) when the last stage of a level completes.
    Event<int> OnLevelCompleted;
};

class CrashReporter {
  public:
    virtual ~CrashReporter() = default;
    // A breadcrumb line sent with the next report.
    virtual void Log(const std::string& message) = 0;
    // A non-fatal error report.
    virtual void RecordError(const std::string& message) = 0;
};

}  // namespace vantora
