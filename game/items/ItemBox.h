#pragma once
// One item box: shows an item with its price or hint, idles with a bounce and random shakes,
// checks the balance when tapped, takes the item (its effect, the run's items, the cost) and
// tells the screen that owns it. The contract-complete screen uses it to unlock items.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/content/ItemObject.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

class IItemBoxHandler;

class ItemBox : public Component {
  public:
    using ItemPtr = std::shared_ptr<const ItemObject>;

    std::string TypeName() const override { return "ItemBox"; }
    void OnEnable() override;
    void OnDisable() override;

    // Shows `item`; `handler` (a component) hears about takes; `newIndex` is the box number
    // (0, 1, 2 on the offer screen, -1 elsewhere).
    void Set(ItemPtr item, Component* handler, bool isWinScreenUnlockItem, int newIndex);
    // Shows another item unless this one was taken.
    void UpdateItem(ItemPtr item);
    // Scales in and restarts the idle shakes.
    void Shake();
    // The box's tap.
    void Acquire();
    // Marks the box taken and takes its item (after the end of the frame).
    Routine Validate();
    // Marks the box taken and hides it.
    void Release();
    void ShowCoinHint(const ItemObject& item);
    // Shows `price` on the coin hint (hidden for a free item).
    void ShowPriceHint(int price);
    void ShowAdHint();
    void ShowEquippedHint();

    // The rewarded offer of the pending box paid out: that box is taken.
    static void EarnedReward();
    static void ResetSelectedItemBox() { selectedItemBox.Reset(); }
    // The box whose rewarded offer is pending, or null.
    static ItemBox* SelectedItemBox() { return selectedItemBox.Get(); }

    bool Acquired() const { return acquired; }
    const ItemPtr& ConnectedItem() const { return connectedItem; }
    int Index() const { return index; }
    bool IsAdItem() const { return isAdItem; }
    bool IsWinScreenUnlockItem() const { return isWinScreenUnlockItem; }

    // Parts of the box (built by the screen or authored).
    std::vector<Handle<Image>> primaryColorImages, secondaryColorImages;
    Handle<Image> itemIcon;
    Handle<Label> itemKindIcon;  // the kind of item (weapon, upgrade, consumable, booster) as an icon
    Handle<Label> nameText;
    Handle<Label> purchasePriceTag;
    Handle<GameObject> acquiredObject;  // marks the box as taken
    Handle<GameObject> adHintObject, purchaseHintObject, equippedHint;
    std::shared_ptr<AudioClip> acquireSound, unlockSound;
    float acquireVolume = 1, unlockVolume = 1;

  private:
    static inline Handle<ItemBox> selectedItemBox;
    Routine RandomScalePunch();
    IItemBoxHandler* Parent() const;

    ItemPtr connectedItem;
    Handle<Component> parent;
    bool isAdItem = false;
    bool isWinScreenUnlockItem = false;
    bool acquired = false;
    int index = -1;
    RoutineHandle shakeRoutine;
    Tween scaleTween;
    Tween punchTween;
};

}  // namespace vantora::game
