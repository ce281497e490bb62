/*
 * Showing the list runs OnEnable and so Refresh, which removes the old columns, takes fresh rows
 * from Rows and lays them out in one column per world. BuildTile fills one tile and wires its tap
 * to Pick. A contract's running number ties these together: it is the row's index, the slot in
 * `tiles_` and the argument to StartContract, so the order of the rows must stay that of the game
 * manager's cards.
 */
#include "game/menus/ContractList.h"

#include <algorithm>
#include <utility>

#include "engine/assets/Registry.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/menus/MenuTemplates.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {

VANTORA_COMPONENT(ContractList) {
    f.Field("grid", &ContractList::grid);
    f.Field("heading", &ContractList::heading);
    f.Field("tileWidth", &ContractList::tileWidth);
    f.Field("tileHeight", &ContractList::tileHeight);
    f.Field("headerHeight", &ContractList::headerHeight);
    f.Field("spacing", &ContractList::spacing);
}

namespace {

constexpr Color kTile{0.12f, 0.13f, 0.17f, 1};
constexpr Color kTileNext{0.2f, 0.17f, 0.08f, 1};
constexpr Color kTileLocked{0.08f, 0.08f, 0.1f, 1};
constexpr Color kDone{0.3f, 0.8f, 0.45f, 1};
constexpr Color kMuted{0.6f, 0.62f, 0.68f, 1};
constexpr Color kWorldTile{0.2f, 0.35f, 0.5f, 1};

// Adds one unwrapped line of text to a tile. `y` is measured from the parent's top edge, negative
// going down, and the box is 1.35 times the font size high. The label is returned so that the
// caller can style it further.
Label& Line(World& world, Transform* parent, const char* name, float y, float width, float size,
            std::string_view text, Color color) {
    GameObject& g = ui::Centred(world, name, parent, {0.5f, 1}, {0, y}, {width, size * 1.35f});
    Label& l = ui::AddLabel(g, text, size, color);
    l.wrap = false;
    return l;
}

}  // namespace

std::vector<ContractList::Row> ContractList::Rows() {
    std::vector<Row> rows;
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    if (!gm) return rows;
    const int finished = gm->FinishedContracts();
    int number = 0;
    for (const ContractCard& card : gm->ContractCards()) {
        Row row;
        row.world = card.world;
        // The card's contract index counts from 0 and the title from 1. It is the card's own
        // index, not the running number used for the state below.
        row.title = Localisation::Get("contract.mission", {std::to_string(card.contract + 1)});
        row.target = Localisation::Get(card.targetName);
        row.worldName = Localisation::Get(card.worldName);
        row.portrait = card.portrait;
        row.worldThumbnail = card.worldThumbnail;
        // `finished` is a count, so it is also the number of the first unfinished contract: with 3
        // finished, 0 to 2 are Finished, 3 is Next and 4 onwards are Locked. Once all are
        // finished, no row is Next.
        row.state = number < finished    ? Row::State::Finished
                    : number == finished ? Row::State::Next
                                         : Row::State::Locked;
        rows.push_back(std::move(row));
        ++number;
    }
    return rows;
}

void ContractList::OnEnable() {
    Refresh();
}

void ContractList::Refresh() {
    // Only the columns are kept in `built_`, since headers and tiles are created below them. A
    // column that is already gone is skipped.
    for (auto& h : built_)
        if (GameObject* g = h.Get()) GetWorld().Destroy(*g);
    built_.clear();
    tiles_.clear();
    const std::vector<Row> all = Rows();
    const IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    // The count must be above 0, or a game with no contracts would pass 0 >= 0 and show the
    // heading. This is settled before the early return below, so the heading is right even without
    // a grid or rows.
    const bool allFinished =
        gm && gm->ContractsAfterTutorial() > 0 && gm->FinishedContracts() >= gm->ContractsAfterTutorial();
    if (Label* l = heading.Get()) l->GetGameObject().SetActive(allFinished);
    GameObject* parent = grid.Get();
    if (!parent || all.empty()) return;

    // One column per world, in the order the worlds come.
    std::vector<int> worlds;
    // Each row is compared only with the last world added, so a world's rows must stand together:
    // worlds 0, 0, 1 give two columns, but 0, 1, 0 would give three.
    for (const Row& r : all)
        if (worlds.empty() || worlds.back() != r.world) worlds.push_back(r.world);
    const float columns = static_cast<float>(worlds.size());
    const float step = tileWidth + spacing;
    const float header = HeaderHeight(all);
    World& world = GetWorld();
    // BuildTile writes its tile by index, so every slot must exist before the first call.
    tiles_.resize(all.size());
    // Runs on across the columns without resetting: each column takes rows until the world
    // changes, and the next starts where it stopped.
    std::size_t next = 0;
    for (std::size_t c = 0; c < worlds.size(); ++c) {
        // Centres the columns on the grid: at the default step of 290 + 16 = 306, two columns
        // stand at -153 and 153, three at -306, 0 and 306.
        const float x = (static_cast<float>(c) - (columns - 1) * 0.5f) * step;
        GameObject& column = ui::Widget(world, "World" + std::to_string(worlds[c]), &parent->GetTransform(),
                                        {0.5f, 1}, {x, 0}, {tileWidth, 0});
        // With the pivot at the top, the column hangs from the grid's upper edge, and its
        // children, anchored to its top, are placed downwards from there.
        column.GetComponent<RectTransform>()->pivot = {0.5f, 1};
        built_.emplace_back(column);
        Transform* col = &column.GetTransform();

        // The world's picture with its name over the column, in the picture's own shape.
        GameObject& top =
            ui::Centred(world, "Header", col, {0.5f, 1}, {0, -header * 0.5f}, {tileWidth, header});
        Image& picture = ui::AddImage(top, kWorldTile);
        picture.raycastTarget = false;
        picture.preserveAspect = true;
        const Row& first = all[next];
        if (!first.worldThumbnail.empty()) {
            menus::ShowTexture(picture, {first.worldThumbnail});
            picture.sprite = Sprite::FromAddress(first.worldThumbnail);
        }
        GameObject& band =
            ui::Widget(world, "NameBand", &top.GetTransform(), {0.5f, 0}, {0, 0}, {tileWidth, 46});
        band.GetComponent<RectTransform>()->pivot = {0.5f, 0};
        ui::AddImage(band, {0, 0, 0, 0.55f}).raycastTarget = false;
        ui::AddLabel(ui::Stretched(world, "Name", &band.GetTransform()), first.worldName, 32).wrap = false;

        // With a header of 150 and spacing of 16, the first tile's top is at -166 and the second's
        // at -166 - 266 = -432.
        float y = -header - spacing;
        for (; next < all.size() && all[next].world == worlds[c]; ++next) {
            BuildTile(col, static_cast<int>(next), all[next], y);
            y -= tileHeight + spacing;
        }
    }
}

float ContractList::HeaderHeight(const std::vector<Row>& rows) const {
    // The tallest of the worlds' pictures at the tile width, so the columns' tiles line up.
    float height = 0;
    // The search starts at 0, not at `headerHeight`, so a low picture still sets the height: 400
    // by 200 at tile width 290 gives 145, although the fallback is 150. Pictures without a size
    // are passed over, which also avoids dividing by zero.
    for (const Row& r : rows) {
        if (r.worldThumbnail.empty()) continue;
        const Sprite picture = Sprite::FromAddress(r.worldThumbnail);
        if (picture.size.x > 0 && picture.size.y > 0)
            height = std::max(height, tileWidth * picture.size.y / picture.size.x);
    }
    return height > 0 ? height : headerHeight;
}

void ContractList::BuildTile(Transform* column, int number, const Row& row, float y) {
    World& world = GetWorld();
    const bool locked = row.state == Row::State::Locked;
    GameObject& tile = ui::Widget(world, "Contract" + std::to_string(number + 1), column, {0.5f, 1}, {0, y},
                                  {tileWidth, tileHeight});
    tile.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    ui::AddImage(tile, locked ? kTileLocked : row.state == Row::State::Next ? kTileNext : kTile);
    tiles_[static_cast<std::size_t>(number)] = &tile;
    Transform* t = &tile.GetTransform();

    // The target's portrait, or the target icon on a disc until the contract has a picture.
    GameObject& portrait = ui::Centred(world, "Portrait", t, {0.5f, 1}, {0, -62}, {104, 104});
    Image& disc = ui::AddImage(portrait, locked ? ui::kQuiet : ui::kGold);
    disc.raycastTarget = false;
    disc.sprite = Sprite::Disc();
    ui::AddLabel(ui::Stretched(world, "Icon", &portrait.GetTransform()), Icons::kPerson, 76, kTile);
    if (!row.portrait.empty() && !locked) menus::ShowTexture(disc, {row.portrait});

    // Leaves 8 units free on each side of the text.
    const float w = tileWidth - 16;
    Line(world, t, "Title", -136, w, 34, row.title, locked ? kMuted : ui::kGold).bold = true;
    // A locked contract keeps its target to itself: the name is left blank here, and the portrait
    // above is not loaded either.
    Line(world, t, "Target", -178, w, 27, locked ? std::string_view("") : row.target, Color::White());
    std::string state;
    Color stateColor = kMuted;
    switch (row.state) {
        case Row::State::Finished:
            state = std::string(Icons::kCheck) + " " + ui::Text("contracts.replay");
            stateColor = kDone;
            break;
        case Row::State::Next:
            state = std::string(Icons::kFlag) + " " + ui::Text("contracts.play");
            stateColor = ui::kGold;
            break;
        case Row::State::Locked:
            state = std::string(Icons::kLock) + " " + ui::Text("contracts.locked");
            break;
    }
    Line(world, t, "State", -222, w, 28, state, stateColor);

    // Locked tiles get no Button, so a tap cannot reach Pick for them.
    if (locked) return;
    Button& button = tile.AddComponent<Button>();
    // The handler holds a handle, not `this`, so a click after the list is gone does nothing.
    Handle<ContractList> self(this);
    button.onClick.Subscribe([self, number] {
        if (ContractList* l = self.Get()) l->Pick(number);
    });
}

bool ContractList::Pick(int number) {
    IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost;
    // If the contract does not start, the list stays open and `onClose` stays set, so the back
    // button still works as before.
    if (!gm || !gm->StartContract(number)) return false;
    // Cleared before hiding, so a later Close cannot run the action meant for backing out.
    onClose = nullptr;  // the picked contract is on its way
    GetGameObject().SetActive(false);
    return true;
}

void ContractList::Close() {
    GetGameObject().SetActive(false);
    // The action is taken out before it runs, so a Close called from within it does not run it
    // twice, and a new `onClose` that it sets is kept.
    if (auto action = std::exchange(onClose, nullptr)) action();
}

}  // namespace vantora::game
