#pragma once
// The overview with the contract's target: name, subtitle, catch phrase and bounty.
#include "engine/ui/Label.h"
#include "game/menus/SimpleLevelOverview.h"

namespace vantora::game {

class DetailedLevelOverview : public SimpleLevelOverview {
  public:
    std::string TypeName() const override { return "DetailedLevelOverview"; }

    Handle<Label> bossName, bossSubtitle, catchPhrase, bounty;

    void SetEverything(const ContractObject& contract) override;
    void SetDetails(const ContractObject& contract);
};

}  // namespace vantora::game
