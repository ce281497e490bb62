/*
 * Draws a contract's sub-levels as a row of icons. Refresh fetches the contract from the menu
 * host, and SetLevels empties the row, makes the icons and picks each look from the sub-level's
 * type and its place relative to the save's currentSubLevel. The current icon is remembered in
 * selected_, and a coroutine starts its endless bounce after a short wait. With no host or no
 * contract, the row stays as it was.
 */
#include "game/menus/SimpleLevelOverview.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/menus/MenuFields.h"
#include "game/menus/MenuTemplates.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void SimpleLevelOverview::OnEnable() {
    Refresh();
}

void SimpleLevelOverview::Refresh() {
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    if (const auto contract = gm ? gm->CurrentContract() : nullptr) SetEverything(*contract);
}

void SimpleLevelOverview::SetEverything(const ContractObject& contract) {
    SetLevels(contract);
}

const UiSprite* SimpleLevelOverview::SpriteFor(ContractObject::SubLevel::Type type, int variant) const {
    using Type = ContractObject::SubLevel::Type;
    // Rows are indexed by the numeric value of Type and columns by the variant: 0 ahead, 1 passed,
    // 2 current. Row 1 with variant 1 gives bonusSpriteDone. The row order has to follow the enum.
    const UiSprite* table[4][3] = {
        {&normalSprite, &normalSpriteDone, &normalSpriteSelected},
        {&bonusSprite, &bonusSpriteDone, &bonusSpriteSelected},
        {&itemAwardSprite, &itemAwardSpriteDone, &itemAwardSpriteSelected},
        {&bossSprite, &bossSpriteDone, &bossSpriteSelected},
    };
    const int t = static_cast<int>(type);
    // Only the type is checked; `variant` must be 0 to 2, as SetLevels passes it. On null,
    // SetLevels leaves the icon with the look it was made with.
    if (t < static_cast<int>(Type::normal) || t > static_cast<int>(Type::boss)) return nullptr;
    return table[t][variant];
}

namespace {
const char* KindIcon(ContractObject::SubLevel::Type type) {
    using Type = ContractObject::SubLevel::Type;
    switch (type) {
        case Type::normal:
            return Icons::kFlag;
        case Type::bonus:
            return Icons::kTimer;
        case Type::itemAward:
            return Icons::kGift;
        case Type::boss:
            return Icons::kSkull;
    }
    return "";
}
}  // namespace

Image* SimpleLevelOverview::MakeIcon(Transform* parent, ContractObject::SubLevel::Type type) {
    World& world = GetWorld();
    if (GameObject* g = menus::InstantiateTemplate(entryTemplate, parent, world, "SimpleLevelOverview")) {
        Image* image = g->GetComponentInChildren<Image>();
        if (!image)
            Log::Warning("SimpleLevelOverview: the icon template '" + entryTemplate.address +
                         "' has no image");
        return image;
    }
    // A cell the row lays out, with the icon inside it free to bounce.
    GameObject& cell = world.CreateGameObject("Entry", parent);
    cell.AddComponent<RectTransform>().sizeDelta = {110, 110};
    GameObject& icon = world.CreateGameObject("Icon", &cell.GetTransform());
    icon.AddComponent<RectTransform>().Stretch();
    auto& image = icon.AddComponent<Image>();
    image.raycastTarget = false;
    image.sprite = Sprite::Disc();
    GameObject& glyph = world.CreateGameObject("Kind", &icon.GetTransform());
    glyph.AddComponent<RectTransform>().Stretch();
    auto& kind = glyph.AddComponent<Label>();
    kind.SetText(KindIcon(type));
    kind.fontSize = 72;
    kind.color = {0.06f, 0.07f, 0.1f, 0.9f};
    kind.raycastTarget = false;
    return &image;
}

void SimpleLevelOverview::SetLevels(const ContractObject& contract) {
    GameObject* row = levelsTransform.Get();
    // Without a row nothing is updated, not even the portrait.
    if (!row) return;
    if (Image* boss = bossImage.Get()) menus::ShowTexture(*boss, contract.portrait);

    Transform& rowTransform = row->GetTransform();
    // Walks a copy of the child list, because SetParent below takes children out of the original.
    for (Transform* child : std::vector<Transform*>(rowTransform.Children())) {
        bool saved = false;
        for (const auto& s : savedChildren) saved = saved || s.Get() == &child->GetGameObject();
        if (saved) continue;
        // Out of the row at once, so the new icons are numbered from the start.
        child->SetParent(nullptr, false);
        Destroy(child->GetGameObject());
    }

    // The tween and selected_ belong to the icons just removed. With both cleared, SelectedIcon
    // gives null when no sub-level matches the saved index.
    bounce_.Kill();
    selected_.Reset();
    const int current = SaveState::Of(GetWorld()).Current().currentSubLevel;
    for (int j = 0; j < static_cast<int>(contract.subLevels.size()); ++j) {
        Image* icon = MakeIcon(&rowTransform, contract.subLevels[static_cast<std::size_t>(j)].type);
        if (!icon) continue;
        // With current = 2, icons 0 and 1 are passed (1), icon 2 is current (2) and later ones are
        // ahead (0).
        const int variant = j < current ? 1 : (j == current ? 2 : 0);
        if (const UiSprite* look = SpriteFor(contract.subLevels[static_cast<std::size_t>(j)].type, variant))
            look->ApplyTo(*icon);
        if (j == current) selected_ = icon;
    }
    if (Image* icon = selected_.Get())
        if (auto* rt = icon->GetComponent<RectTransform>()) StartRoutine(Bounce(Handle<RectTransform>(rt)));
}

// Takes a handle, because a rebuild may destroy the icon during the half-second wait; in that case
// no tween starts.
Routine SimpleLevelOverview::Bounce(Handle<RectTransform> icon) {
    co_await Wait::Seconds(0.5f);
    if (RectTransform* rt = icon.Get()) bounce_ = DoPunchAnchorPos(*rt, {0, 25}, 2, 2, 0.5f).SetLoops(-1);
}

VANTORA_COMPONENT(SimpleLevelOverview) {
    OverviewFields(f);
}

}  // namespace vantora::game
