/*
 * Builds the object tree of one item card and wires it to an ItemBox. The visual parts are created
 * first, with empty texts and hidden hints, then handed to the box as handles, and last the button
 * is tied to the box's Acquire. The card holds no item yet: the caller has to call Set on the
 * returned box, which fills in texts and colours and turns on the hints that apply.
 */
#include "game/items/ItemBoxCard.h"

#include "engine/localisation/Localisation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {
namespace {

constexpr Color kPanel{0.12f, 0.13f, 0.18f, 0.97f};
constexpr Color kGreen{0.25f, 0.65f, 0.35f, 1};

// A picture the pointer passes through (only the card itself takes the tap).
Image& Plain(GameObject& g, Color color) {
    Image& image = ui::AddImage(g, color);
    // Pictures laid over the card would otherwise catch the pointer before the button's own image
    // does.
    image.raycastTarget = false;
    return image;
}

}  // namespace

ItemBox& BuildItemBoxCard(World& world, Transform* parent, Vector2 position) {
    using ui::Centred;
    using ui::Stretched;
    using ui::Widget;
    GameObject& card = Centred(world, "ItemBox", parent, {0.5f, 0.5f}, position, {920, 330});
    ui::AddImage(card, kPanel).raycastTarget = true;
    auto& button = card.AddComponent<Button>();
    Transform* c = &card.GetTransform();
    GameObject& stripe = Widget(world, "Stripe", c, {0, 0.5f}, {0, 0}, {34, 330});
    Image& stripeImage = Plain(stripe, Color::White());
    GameObject& icon = Centred(world, "Icon", c, {0, 0.5f}, {170, 0}, {190, 190});
    Image& iconImage = Plain(icon, Color::White());
    // A round badge in the item's colours with the kind of item drawn on it.
    iconImage.sprite = Sprite::Ring(0.22f);
    // The inner disc takes the item's secondary colour and is 150 wide inside a 190 wide ring,
    // which leaves a rim of 20 units on each side.
    GameObject& iconInner =
        Centred(world, "IconInner", &icon.GetTransform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
    Image& innerImage = Plain(iconInner, ui::kQuiet);
    innerImage.sprite = Sprite::Disc();
    // Left empty here; ItemBox::Set writes the glyph.
    Label& kind = ui::AddLabel(Stretched(world, "Kind", &iconInner.GetTransform()), "", 100);

    GameObject& name = Widget(world, "Name", c, {0, 1}, {300, -40}, {580, 120});
    Label& nameLabel = ui::AddLabel(name, "", 62);
    nameLabel.bold = true;

    // The price, rewarded-offer and equipped hints share one position and size, so they cover each
    // other if more than one is on.
    GameObject& price = Widget(world, "PriceHint", c, {0, 0}, {300, 40}, {580, 110});
    // The coin before the number: a price, not a count.
    GameObject& coin = Widget(world, "Coin", &price.GetTransform(), {0, 0.5f}, {170, 0}, {80, 80});
    ui::AddLabel(coin, Icons::kCoin, 64, ui::kGold).raycastTarget = false;
    GameObject& number = Widget(world, "Price", &price.GetTransform(), {0, 0.5f}, {260, 0}, {320, 110});
    Label& priceLabel = ui::AddLabel(number, "", 64, ui::kGold);
    priceLabel.alignment = TextAnchor::MiddleLeft;
    GameObject& ad = Widget(world, "AdHint", c, {0, 0}, {300, 40}, {580, 110});
    ui::AddLabel(Stretched(world, "Text", &ad.GetTransform()), Localisation::Get("items.hint.ad"), 52,
                 ui::kAccent);
    GameObject& equipped = Widget(world, "EquippedHint", c, {0, 0}, {300, 40}, {580, 110});
    ui::AddLabel(Stretched(world, "Text", &equipped.GetTransform()), Localisation::Get("items.hint.equipped"),
                 52, kGreen);
    // Stretched over the whole card, so the translucent black dims everything on it once the item
    // is taken.
    GameObject& taken = Stretched(world, "Acquired", c);
    Plain(taken, {0, 0, 0, 0.6f});
    ui::AddLabel(Stretched(world, "Text", &taken.GetTransform()), Localisation::Get("items.taken"), 70,
                 kGreen)
        .bold = true;
    // ItemBox::Set only ever switches hints on, so all of them have to start hidden; the taken
    // overlay waits for Validate.
    for (GameObject* g : {&price, &ad, &equipped, &taken}) g->SetActive(false);

    auto& box = card.AddComponent<ItemBox>();
    box.nameText = &nameLabel;
    box.purchasePriceTag = &priceLabel;
    box.itemIcon = &iconImage;
    box.itemKindIcon = &kind;
    // Lists, because a box may tint several images; this card has one for each colour.
    box.primaryColorImages = {&stripeImage};
    box.secondaryColorImages = {&innerImage};
    box.purchaseHintObject = &price;
    box.adHintObject = &ad;
    box.equippedHint = &equipped;
    box.acquiredObject = &taken;
    // The click handler holds a handle and not a reference, so a click after the box is gone does
    // nothing.
    Handle<ItemBox> h(box);
    button.onClick.Subscribe([h] {
        if (auto* b = h.Get()) b->Acquire();
    });
    return box;
}

}  // namespace vantora::game
