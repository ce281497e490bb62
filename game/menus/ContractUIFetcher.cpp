/*
 * Start takes the current contract from the game manager and hands it to Fetch, which sizes the
 * panel, shows the portrait, requests the texts and adds the row of level markers. MakeMarker
 * supplies each marker, from a template if one can be made and otherwise built in code. Without a
 * current contract the panel stays as authored, and each missing widget skips just its own part.
 */
#include "game/menus/ContractUIFetcher.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Label.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/menus/MenuTemplates.h"
#include "game/menus/SubLevelEntry.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {
void ContractUIFetcher::Start() {
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    const auto contract = gm ? gm->CurrentContract() : nullptr;
    if (!contract) return;
    Fetch(*contract);
}

void ContractUIFetcher::Fetch(const ContractObject& contract) {
    const int count = static_cast<int>(contract.subLevels.size());
    // The width is worked out from all sub-levels, including the last one, which gets no marker
    // below.
    if (RectTransform* panel = contractPanel.Get()) panel->sizeDelta.x = PanelWidth(count);
    if (Image* portrait = portraitImage.Get()) menus::ShowTexture(*portrait, contract.portrait);

    // The saved index counts from 0, so a stored 4 is shown as mission 5.
    const int number = SaveState::Of(GetWorld()).Current().currentContract + 1;
    // The text may arrive later, so the label is looked up inside the callback, and one that is
    // gone by then is skipped.
    if (!missionString.Empty())
        Localisation::GetAsync(missionString.key, this,
                               [this](const std::string& text) {
                                   if (Label* t = titleText.Get()) t->SetText(text);
                               },
                               {std::to_string(number)});
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    if (const auto world = gm ? gm->CurrentWorld() : nullptr; worldNameText && world) {
        Localisation::GetAsync(world->worldName, this, [this](const std::string& text) {
            if (Label* t = worldNameText.Get()) t->SetText(text);
        });
    }

    GameObject* parentObject = subLevelParent.Get();
    if (!parentObject) return;
    Transform* parent = &parentObject->GetTransform();
    // The last sub-level is left out: five give markers for indices 0 to 3, and one or none gives
    // no markers. Writing i + 1 < count keeps this right for an empty list too.
    for (int i = 0; i + 1 < count; ++i) {
        GameObject* marker = MakeMarker(contract.subLevels[static_cast<std::size_t>(i)].type, parent);
        // Types without a marker come back as null and leave no gap in the row.
        if (!marker) continue;
        // A template marker without the component stays in the row but is not set up, and the
        // warning names it.
        if (auto* entry = marker->GetComponent<SubLevelEntry>())
            entry->Set(showFirstLevel, showNextLevel);
        else
            Log::Warning("ContractUIFetcher: marker '" + marker->Name() + "' has no SubLevelEntry");
    }
}

GameObject* ContractUIFetcher::MakeMarker(ContractObject::SubLevel::Type type, Transform* parent) {
    using Type = ContractObject::SubLevel::Type;
    // Points at one of this component's own address fields, so nothing is copied. Types not listed
    // in the switch return before it is used.
    const AssetRef* address = nullptr;
    switch (type) {
        case Type::normal:
            address = &subLevelEntry;
            break;
        case Type::bonus:
            address = &subLevelBonusEntry;
            break;
        case Type::itemAward:
            address = &subLevelOfferEntry;
            break;
        default:
            return nullptr;  // a boss has no marker
    }
    World& world = GetWorld();
    // A null result, when no template could be made, falls through to the marker built below, so
    // the row keeps its length.
    if (GameObject* g = menus::InstantiateTemplate(*address, parent, world, "ContractUIFetcher")) return g;

    // A plain marker: a disc, with the kind of level drawn on it for a bonus level and an offer.
    GameObject& g = world.CreateGameObject("SubLevelEntry", parent);
    auto& rt = g.AddComponent<RectTransform>();
    rt.sizeDelta = {28, 28};
    auto& image = g.AddComponent<Image>();
    image.raycastTarget = false;
    image.sprite = Sprite::Disc();
    // The built marker carries a SubLevelEntry as well, so Fetch sets it up just like one made
    // from a template.
    auto& entry = g.AddComponent<SubLevelEntry>();
    entry.images.push_back(&image);
    // A normal level stays a bare disc, a bonus level gets the timer and an item award the gift.
    // The mark is a stretched child, so it covers the disc's 28 by 28 area.
    if (type != Type::normal) {
        GameObject& mark = world.CreateGameObject("Mark", &g.GetTransform());
        mark.AddComponent<RectTransform>().Stretch();
        auto& m = mark.AddComponent<Label>();
        m.SetText(type == Type::bonus ? Icons::kTimer : Icons::kGift);
        m.fontSize = 22;
        m.color = {0.1f, 0.1f, 0.12f, 1};
        m.raycastTarget = false;
    }
    return &g;
}

// The three marker addresses are registered as templates, the kind MakeMarker instantiates.
VANTORA_COMPONENT(ContractUIFetcher) {
    f.Field("portraitImage", &ContractUIFetcher::portraitImage);
    f.Field("titleText", &ContractUIFetcher::titleText);
    f.Field("worldNameText", &ContractUIFetcher::worldNameText);
    f.Field("subLevelParent", &ContractUIFetcher::subLevelParent);
    f.Field("contractPanel", &ContractUIFetcher::contractPanel);
    f.Field("missionString", &ContractUIFetcher::missionString);
    f.Field("subLevelEntry", &ContractUIFetcher::subLevelEntry, AssetKind::Template);
    f.Field("subLevelBonusEntry", &ContractUIFetcher::subLevelBonusEntry, AssetKind::Template);
    f.Field("subLevelOfferEntry", &ContractUIFetcher::subLevelOfferEntry, AssetKind::Template);
    f.Field("minContractPanelSize", &ContractUIFetcher::minContractPanelSize);
    f.Field("subLevelSize", &ContractUIFetcher::subLevelSize);
    f.Field("showFirstLevel", &ContractUIFetcher::showFirstLevel);
    f.Field("showNextLevel", &ContractUIFetcher::showNextLevel);
}

}  // namespace vantora::game
