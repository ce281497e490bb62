/*
 * Adds the contract's target to the level overview: SetEverything fills the levels through the
 * inherited SetLevels, then the four labels through SetDetails.
 */
#include "game/menus/DetailedLevelOverview.h"

#include "engine/assets/Registry.h"
#include "engine/localisation/Localisation.h"
#include "game/menus/MenuFields.h"

namespace vantora::game {

void DetailedLevelOverview::SetEverything(const ContractObject& contract) {
    SetLevels(contract);
    SetDetails(contract);
}

void DetailedLevelOverview::SetDetails(const ContractObject& contract) {
    // The target name is a localisation key and is looked up at once, while the subtitle and catch
    // phrase are shown just as the contract stores them.
    if (Label* l = bossName.Get()) l->SetText(Localisation::Get(contract.targetName));
    if (Label* l = bossSubtitle.Get()) l->SetText(contract.subTitle);
    if (Label* l = catchPhrase.Get()) l->SetText(contract.catchPhrase);
    if (Label* l = bounty.Get())
        l->SetText(Localisation::Get("contract.bounty", {std::to_string(contract.reward)}));
}

VANTORA_COMPONENT(DetailedLevelOverview) {
    OverviewFields(f);
    f.Field("bossName", &DetailedLevelOverview::bossName);
    f.Field("bossSubtitle", &DetailedLevelOverview::bossSubtitle);
    f.Field("catchPhrase", &DetailedLevelOverview::catchPhrase);
    f.Field("bounty", &DetailedLevelOverview::bounty);
}

}  // namespace vantora::game
