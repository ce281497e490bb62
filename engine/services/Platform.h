#pragma once
// Platform services: the app-services backend's start-up check, the store's in-app update
// and review flows, push messages and the web request used as a connectivity probe.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/ServiceQueue.h"

namespace vantora {

class AppServicesBackend {
  public:
    enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
    static const char* DependencyStatusName(DependencyStatus status);

    virtual ~AppServicesBackend() = default;
    // The backend's name as it writes it ("Nimbus"); event names use it in lower case.
    virtual std::string Name() const = 0;
    // Checks the backend's dependencies. `done` runs on a worker thread: it may only set
    // flags that the main thread polls.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
};

class InAppUpdates {
  public:
    struct UpdateInfo {
        bool available = false;
        int versionCode = 0;
    };
    virtual ~InAppUpdates() = default;
    virtual void CheckForUpdate(std::function<void(ServiceStatus, UpdateInfo)> done) = 0;
    // Downloads and installs: `progress` runs once per frame with 0..1 and `finished` at the end.
    virtual void StartUpdate(std::function<void(float)> progress,
                             std::function<void(ServiceStatus)> finished) = 0;
};

class InAppReview {
  public:
    virtual ~InAppReview() = default;
    virtual void RequestReviewFlow(std::function<void(ServiceStatus)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(ServiceStatus)> done) = 0;
};

class PushMessages {
  public:
    virtual ~PushMessages() = default;
    virtual void Initialize() = 0;
    virtual void Subscribe(const std::string& topic) = 0;
    Event<std::string> OnTokenReceived;
    // Title and body of a message that arrived.
    Event<std::string, std::string> OnMessageReceived;
};

// One web request whose only result is whether it completed without error.
class WebProbe {
  public:
    virtual ~WebProbe() = default;
    virtual void Get(const std::string& address, std::function<void(bool ok, std::string error)> done) = 0;
};

}  // namespace vantora
