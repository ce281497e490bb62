/*
 * Gives game code one global point of access to the outside services. An installer hands over a
 * whole Set of pointers, and each getter reads its slot afresh on every call. A slot that was not
 * filled is null, so callers must test the pointer before using it.
 */
#pragma once
// Where game code finds the outside services. Each slot may be empty (a service that is not
// there only loses its reports); LocalServices fills them with stand-ins.
#include "engine/services/CloudSavedGames.h"
#include "engine/services/Platform.h"
#include "engine/services/Reporting.h"
#include "engine/services/RewardedAds.h"

namespace vantora {

class Services {
  public:
    static CloudSavedGames* Cloud() { return Slots().cloud; }
    static AnalyticsService* Analytics() { return Slots().analytics; }
    static AppEventsService* AppEvents() { return Slots().appEvents; }
    static ProgressService* Progress() { return Slots().progress; }
    static CrashReporter* Crash() { return Slots().crash; }
    static AppServicesBackend* Backend() { return Slots().backend; }
    static InAppUpdates* Updates() { return Slots().updates; }
    static InAppReview* Review() { return Slots().review; }
    static RewardedAds* Ads() { return Slots().ads; }
    static PushMessages* Push() { return Slots().push; }
    static WebProbe* Web() { return Slots().web; }

    struct Set {
        CloudSavedGames* cloud = nullptr;
        AnalyticsService* analytics = nullptr;
        AppEventsService* appEvents = nullptr;
        ProgressService* progress = nullptr;
        CrashReporter* crash = nullptr;
        AppServicesBackend* backend = nullptr;
        InAppUpdates* updates = nullptr;
        InAppReview* review = nullptr;
        RewardedAds* ads = nullptr;
        PushMessages* push = nullptr;
        WebProbe* web = nullptr;
    };
    // Replaces all slots together: a member left null in `set` empties a slot that was filled
    // before. Only pointers are copied, so the services must outlive their stay here.
    static void Install(const Set& set) { Slots() = set; }
    static void Clear() { Slots() = Set{}; }

  private:
    // Built on first use, so it is ready even for calls made during static initialisation.
    static Set& Slots() {
        static Set set;
        return set;
    }
};

}  // namespace vantora
