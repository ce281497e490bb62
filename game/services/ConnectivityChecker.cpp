/*
 * Makes one web request on start and queues its success or failure as an analytics event; without
 * a web service nothing is reported.
 */
#include "game/services/ConnectivityChecker.h"

#include "engine/services/Services.h"
#include "game/services/AdEventLogger.h"

namespace vantora::game {

void ConnectivityChecker::Start() {
    WebProbe* web = Services::Web();
    if (!web) return;
    // The weak pointer lets a reply arriving after this component's destruction be ignored.
    web->Get(address, [weak = std::weak_ptr<bool>(alive_)](bool ok, const std::string&) {
        const auto alive = weak.lock();
        if (!alive || !*alive) return;
        AdEventLogger::Log("web_connection",
                           EventParameters{{"isOnline", std::string(ok ? "true" : "false")}});
    });
}

}  // namespace vantora::game
