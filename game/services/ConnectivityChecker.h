#pragma once
// On its first frame, one web request to an always-reachable address; the result is
// reported as the deferred event "web_connection".
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace vantora::game {

class ConnectivityChecker : public Component {
  public:
    std::string address = "https://example.com/";

    ~ConnectivityChecker() override { *alive_ = false; }
    void Start() override;
    std::string TypeName() const override { return "ConnectivityChecker"; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantora::game
