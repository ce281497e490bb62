#pragma once
// The wardrobe opened from the level's start screen: a list of every skin, a large preview of the
// one being looked at with its name, weapon and description, and one button whose meaning
// follows the skin (select it, unlock it for coins, or watch a rewarded offer). Looking only
// changes the preview; selecting changes the record's skin, and closing makes the ninja reload
// its model when the choice changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

class SkinEntry;

class SkinSelection : public Component {
  public:
    std::string TypeName() const override { return "SkinSelection"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // What the one button offers for the shown skin.
    enum class ButtonState { Selected, Select, Unlock };

    Handle<GameObject> skinEntryList;  // parent of the list entries
    // Builds one list entry under skinEntryList (the screen builder supplies it).
    std::function<SkinEntry&(SkinSelection&)> skinEntry;
    std::string skinAssetLabel = "Skin";
    Handle<GameObject> skinPreviewPhotoBooth;  // the preview stage, on while the wardrobe is open
    Handle<GameObject> skinPreviewParent;      // where the preview model stands
    Handle<Label> nameText, weaponText, skinDescriptionText;
    Handle<Image> weaponIcon;
    Handle<Label> weaponIconGlyph;  // the default weapon's icon, drawn on weaponIcon
    Handle<Button> selectButton, currencyButton, adButton, closeButton;
    Handle<Label> selectButtonText, currencyButtonText, adButtonText;
    AssetRef defaultSkin;
    LocalisedText selectedString{"skins.selected"}, selectString{"skins.select"},
        watchAdString{"skins.watchAd"};
    bool buildScreen = true;  // builds its widgets in code when none are authored
    // The rewarded-offer placement of an offer-unlockable skin.
    std::string adPlacement = "skinSelection_unlock";

    std::shared_ptr<const PlayerSkinObject> currentlyShowingSkin;
    Handle<GameObject> currentlyShowingModel;
    std::string oldSkinGUID;  // selectedSkin when the wardrobe was opened
    Event<> OnSkinSelected;   // the selection may have changed; list entries listen

    void SwitchSkin(std::shared_ptr<const PlayerSkinObject> skin);
    void EquipSelectedSkin();
    void UnlockWithCurrency();
    void UnlockWithAd();
    void RefreshSelectButton();
    void Close();
    // Whether the player may wear `skin`: always without a game manager, when it is available
    // from the start or the first of the list, or when the record has unlocked it.
    bool CheckSkinAvailability(const PlayerSkinObject& skin) const;
    // Which of the buttons the shown skin gets (also for tests): selected, selectable, or locked.
    ButtonState CurrentButtonState() const;
    const std::vector<Handle<SkinEntry>>& Entries() const { return entries_; }
    // The list's skins have all arrived.
    bool Loaded() const { return loaded_; }

  private:
    void FirstOpen();
    void Reopen();
    void AddEntry(std::shared_ptr<const PlayerSkinObject> skin);
    void Unlocked(const PlayerSkinObject& skin);
    void ReleasePreview();
    std::vector<Handle<SkinEntry>> entries_;
    bool opened_ = false, loaded_ = false, equippedFound_ = false;
    std::uint32_t previewRequest_ = 0;  // the newest preview asked for; older arrivals are released
};

}  // namespace vantora::game
