/*
 * Fills one contract card in two stages: Set picks the contract, either from the game menu host or
 * by an asset load, and Fetch writes its data into the widgets. The stages meet in myContract,
 * which has to be set before Fetch reads it. Localised texts arrive through callbacks, so the card
 * may still be partly filled when Fetch returns.
 */
#include "game/menus/DetailedContractUIFetcher.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/menus/MenuTemplates.h"

namespace vantora::game {

void DetailedContractUIFetcher::Set(bool next, int currentContract) {
    nextContract = next;
    // Comes before either branch, so the card has no size while its contract and texts are still
    // on their way.
    GetTransform().SetLocalScale(Vector3{0});
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    if (!next) {
        myContract = gm ? gm->CurrentContract() : nullptr;
        Fetch(currentContract);
        return;
    }
    std::string address;
    AssetSystem* assets = AssetSystem::Instance();
    if (gm && assets && gm->TryGetNextContractAddress(address)) {
        // The callback copies currentContract because Set may have returned by the time it runs. A
        // load that yields null ends like a missing next contract, with the card switched off.
        assets->Load<ContractObject>(address, this,
                                     [this, currentContract](std::shared_ptr<const ContractObject> c) {
                                         if (!c) {
                                             GetGameObject().SetActive(false);
                                             return;
                                         }
                                         myContract = std::move(c);
                                         Fetch(currentContract);
                                     });
        return;
    }
    GetGameObject().SetActive(false);
}

void DetailedContractUIFetcher::Fetch(int currentContract) {
    const ContractObject* contract = myContract.get();
    if (!contract) {
        Log::Warning("DetailedContractUIFetcher on '" + GetGameObject().Name() + "': no contract to show");
        return;
    }
    if (Image* portrait = portraitImage.Get()) menus::ShowTexture(*portrait, contract->portrait);
    // The index counts from 0 and the title from 1: index 4 gives 5 on the current card and 6 on
    // the next one.
    const int number = currentContract + 1 + (nextContract ? 1 : 0);
    if (!missionString.Empty())
        Localisation::GetAsync(missionString.key, this,
                               [this](const std::string& text) {
                                   // The handle is resolved when the text arrives, not when it is
                                   // requested, as the label may be gone by then.
                                   if (Label* t = titleText.Get()) t->SetText(text);
                               },
                               {std::to_string(number)});
    if (Label* reward = rewardText.Get()) reward->SetNumber(contract->reward);
    Localisation::GetAsync(contract->targetName, this, [this](const std::string& text) {
        if (Label* t = targetText.Get()) t->SetText(menus::OneLine(text));
        // Set whether or not there is a target label to write to.
        doneFetching = true;
    });
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    const auto world = gm ? gm->CurrentWorld() : nullptr;
    // Only the thumbnail and the world's name depend on the world, so without one the contract's
    // own data is still shown.
    if (!world) return;
    if (Image* thumb = worldThumbnail.Get()) menus::ShowTexture(*thumb, world->thumbnail);
    if (worldNameText)
        Localisation::GetAsync(world->worldName, this, [this](const std::string& text) {
            if (Label* t = worldNameText.Get()) t->SetText(text);
        });
}

VANTORA_COMPONENT(DetailedContractUIFetcher) {
    f.Field("portraitImage", &DetailedContractUIFetcher::portraitImage);
    f.Field("titleText", &DetailedContractUIFetcher::titleText);
    f.Field("targetText", &DetailedContractUIFetcher::targetText);
    f.Field("rewardText", &DetailedContractUIFetcher::rewardText);
    f.Field("worldNameText", &DetailedContractUIFetcher::worldNameText);
    f.Field("worldThumbnail", &DetailedContractUIFetcher::worldThumbnail);
    f.Field("missionString", &DetailedContractUIFetcher::missionString);
    f.Field("nextContract", &DetailedContractUIFetcher::nextContract);
}

}  // namespace vantora::game
