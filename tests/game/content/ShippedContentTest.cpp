// The shipped worlds as a player meets them: every contract ends with a boss, the skin spans and
// sub-level counts match the contracts, and every level can be won: from the start the ninja
// reaches the exit (or the boss) on the navigation mesh and on the grid, picking up keys for the
// locked doors and pressing the buttons of the fixed laser gates on the way; doors and gates close
// the gaps they stand in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelAsset.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Models.h"
#include "game/content/ContractObject.h"
#include "game/content/ItemObject.h"
#include "game/content/Weapon.h"
#include "game/skins/SkinUnlockOrder.h"

namespace vantora::game {
namespace {

using SubType = ContractObject::SubLevel::Type;

struct Cell {
    int col = 0, row = 0;
    auto operator<=>(const Cell&) const = default;
};

// What an object in a level is, by the components of its template's root.
struct Role {
    bool key = false, door = false, fixedLaser = false, button = false, boss = false, obstacle = false;
    bool camera = false, alarm = false;
};

class ShippedContentTest : public ::testing::Test {
  protected:
    AssetDatabase db{VANTORA_SOURCE_DIR "/assets"};

    Role RoleOf(const std::string& address) {
        Role r;
        if (address.empty()) return r;
        auto t = db.LoadTemplate(address);
        if (!t) return r;
        bool barrel = false;
        for (const TemplateComponent& c : t->root.components) {
            if (!c.type) continue;
            const std::string& n = c.type->name;
            r.key |= n == "Key" || (n == "Enemy" && c.fields.value("hasKey", false));
            r.door |= n == "Door";
            r.fixedLaser |= n == "LaserGatePatrol" && !c.fields.value("doesMove", false);
            r.button |= n == "PowerButton";
            r.boss |= n == "Boss";
            r.camera |= n == "SecurityCamera";
            r.alarm |= n == "AlarmController";
            // Furniture stands in the way until broken; the ninja walks round it. Barrels are
            // pushed aside or blown up, so they block nothing for good.
            r.obstacle |= n == "Destructible";
            barrel |= n == "ExplosiveBarrel";
        }
        r.obstacle &= !barrel;
        return r;
    }

    // The contracts in playing order, world by world (world 0 is the tutorial).
    std::vector<std::vector<std::shared_ptr<const ContractObject>>> Worlds() {
        std::vector<std::vector<std::shared_ptr<const ContractObject>>> out;
        auto list = db.Load<WorldList>("content/world-list");
        EXPECT_TRUE(list) << list.error;
        if (!list) return out;
        for (const AssetRef& w : list->worlds) {
            auto world = db.Load<WorldObject>(w.address);
            EXPECT_TRUE(world) << w.address << ": " << world.error;
            if (!world) continue;
            out.emplace_back();
            for (const AssetRef& c : world->contracts) {
                auto contract = db.Load<ContractObject>(c.address);
                EXPECT_TRUE(contract) << c.address << ": " << contract.error;
                if (contract) out.back().push_back(contract.value);
            }
        }
        return out;
    }
};

// Winnable on the grid: walls and furniture block; a locked door opens with a key picked up
// before (from the floor or a key guard's body); a fixed laser is passed once its button is pressed.
// Returns what stands in the way, or empty when the goal is reached.
std::string GridProblem(const LevelAsset& level, const std::map<int, Role>& roles) {
    const LevelGeometry& geo = level.geometry;
    auto cellOf = [&](const Vector3& p) {
        return Cell{static_cast<int>(std::floor(p.x / geo.cellSize)),
                    static_cast<int>(std::floor(-p.z / geo.cellSize))};
    };
    std::optional<Cell> start, goal;
    std::set<Cell> blocked, doors;
    std::map<Cell, int> lasers;   // cell -> laser object id
    std::map<Cell, int> buttons;  // cell -> the laser it switches off
    std::set<Cell> keys;
    for (const LevelObject& o : level.objects) {
        const Cell c = cellOf(o.position);
        if (o.name == "PlayerStart") start = c;
        if (o.name == "Exit") goal = c;
        const auto role = roles.find(o.id);
        if (role == roles.end()) continue;
        const Role& r = role->second;
        if (r.boss && !goal) goal = c;
        if (r.key) keys.insert(c);
        if (r.door) doors.insert(c);
        if (r.fixedLaser) lasers[c] = o.id;
        if (r.obstacle) blocked.insert(c);
        if (r.button) {
            for (const auto& [field, value] : o.overrides)
                if (field == "PowerButton.target" && value.is_object())
                    buttons[c] = value.value("$object", 0);
        }
    }
    if (!start) return "no PlayerStart";
    if (!goal) return "no Exit and no boss";
    std::set<Cell> opened;
    std::set<int> switchedOff;
    std::set<Cell> taken;
    int held = 0;
    for (;;) {
        std::set<Cell> seen{*start};
        std::queue<Cell> open;
        open.push(*start);
        std::vector<Cell> lockedDoors;
        while (!open.empty()) {
            const Cell c = open.front();
            open.pop();
            for (const Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                const Cell n{c.col + d.col, c.row + d.row};
                if (seen.count(n) || !geo.IsWalkable(n.col, n.row) || blocked.count(n)) continue;
                if (doors.count(n) && !opened.count(n)) {
                    lockedDoors.push_back(n);
                    continue;
                }
                if (auto l = lasers.find(n); l != lasers.end() && !switchedOff.count(l->second)) continue;
                seen.insert(n);
                open.push(n);
            }
        }
        if (seen.count(*goal)) return {};
        bool progress = false;
        for (const Cell& c : seen) {
            if (keys.count(c) && taken.insert(c).second) ++held, progress = true;
            if (auto b = buttons.find(c); b != buttons.end())
                progress |= switchedOff.insert(b->second).second;
        }
        if (held > 0 && !lockedDoors.empty()) {
            opened.insert(lockedDoors.front());
            --held;
            progress = true;
        }
        if (!progress)
            return "the goal cannot be reached (" + std::to_string(seen.size()) + " cells reachable, " +
                   std::to_string(lockedDoors.size()) + " locked doors in the way)";
    }
}

TEST_F(ShippedContentTest, EveryContractEndsWithABossAndMixesItsSubLevels) {
    const auto worlds = Worlds();
    ASSERT_GE(worlds.size(), 4u);  // the tutorial and three worlds
    std::set<std::string> levels;
    int contracts = 0, expectedOrder = 0;
    for (std::size_t w = 0; w < worlds.size(); ++w) {
        for (const auto& c : worlds[w]) {
            SCOPED_TRACE(c->targetName);
            EXPECT_EQ(c->orderIndex, expectedOrder++) << "contracts are numbered in playing order";
            ASSERT_FALSE(c->subLevels.empty());
            std::set<SubType> kinds;
            for (std::size_t i = 0; i < c->subLevels.size(); ++i) {
                const auto& s = c->subLevels[i];
                kinds.insert(s.type);
                EXPECT_TRUE(db.LoadLevel(s.sceneReference.address)) << s.sceneReference.address;
                // Items for these stops are offered from the second sub-level on only.
                if (s.type == SubType::itemAward) {
                    EXPECT_GT(i, 0u) << s.sceneReference.address;
                }
                if (w > 0) levels.insert(s.sceneReference.address);
            }
            if (w == 0) continue;
            ++contracts;
            const auto& last = c->subLevels.back();
            EXPECT_EQ(last.type, SubType::boss) << last.sceneReference.address;
            auto level = db.LoadLevel(last.sceneReference.address);
            ASSERT_TRUE(level) << level.error;
            const bool hasBoss =
                std::any_of(level->objects.begin(), level->objects.end(),
                            [&](const LevelObject& o) { return RoleOf(o.templateAddress).boss; });
            EXPECT_TRUE(hasBoss) << last.sceneReference.address << " has no boss";
            // Only the boss level has a boss: the others end at an exit.
            for (std::size_t i = 0; i + 1 < c->subLevels.size(); ++i)
                EXPECT_NE(c->subLevels[i].type, SubType::boss);
            if (contracts > 1) {  // the first harbour contract keeps its five plain levels
                EXPECT_TRUE(kinds.count(SubType::bonus));
                EXPECT_TRUE(kinds.count(SubType::itemAward));
            }
        }
    }
    EXPECT_GE(contracts, 8);
    EXPECT_GE(levels.size(), 40u);
}

TEST_F(ShippedContentTest, SkinSpansAndSubLevelCountsMatchTheContracts) {
    auto order = db.Load<SkinUnlockOrder>("content/skin-unlock-order");
    ASSERT_TRUE(order) << order.error;
    std::vector<int> counts;
    for (const auto& world : Worlds())
        for (const auto& c : world) counts.push_back(static_cast<int>(c->subLevels.size()));
    EXPECT_EQ(order->numberOfSubLevels, counts);
    std::set<std::string> skins;
    int previousEnd = 0;
    for (const auto& e : order->runtimeEntries) {
        SCOPED_TRACE(e.skinToUnlock.address);
        EXPECT_TRUE(skins.insert(e.skinToUnlock.address).second) << "a skin is handed out once";
        EXPECT_GT(e.startContractIndex, previousEnd) << "spans follow one another without overlap";
        EXPECT_LE(e.startContractIndex, e.endContractIndex);
        EXPECT_LT(e.endContractIndex, static_cast<int>(counts.size())) << "a span ends at a shipped contract";
        EXPECT_NE(e.startContractIndex, 0) << "the tutorial unlocks nothing";
        previousEnd = e.endContractIndex;
    }
}

TEST_F(ShippedContentTest, EveryLevelCanBeWonFromItsStart) {
    std::set<std::string> levels;
    for (const auto& world : Worlds())
        for (const auto& c : world)
            for (const auto& s : c->subLevels) levels.insert(s.sceneReference.address);
    for (const std::string& address : levels) {
        SCOPED_TRACE(address);
        auto level = db.LoadLevel(address);
        ASSERT_TRUE(level) << level.error;
        std::map<int, Role> roles;
        std::vector<Vector3> stops;  // keys and buttons the ninja must be able to walk to
        std::optional<Vector3> start, goal;
        for (const LevelObject& o : level->objects) {
            const Role r = RoleOf(o.templateAddress);
            roles[o.id] = r;
            if (o.name == "PlayerStart") start = o.position;
            if (o.name == "Exit" || (r.boss && !goal)) goal = o.position;
            if ((r.key && o.templateAddress.find("guards/") == std::string::npos) || r.button)
                stops.push_back(o.position);
        }
        EXPECT_EQ(GridProblem(*level, roles), "");
        // A camera that sees the ninja raises the level's alarm; without one it watches for nothing.
        const auto any = [&](bool Role::*what) {
            return std::any_of(roles.begin(), roles.end(), [&](const auto& r) { return r.second.*what; });
        };
        if (any(&Role::camera)) {
            EXPECT_TRUE(any(&Role::alarm)) << "cameras without an alarm";
        }
        ASSERT_TRUE(start && goal);

        // A door's leaf (along its x) and a fixed gate's beam (along its z) span their wall gap:
        // the cells at both ends are wall, so nothing slips past them.
        const LevelGeometry& grid = level->geometry;
        for (const LevelObject& o : level->objects) {
            const Role& r = roles[o.id];
            if (!r.door && !r.fixedLaser) continue;
            const Vector3 along = QuaternionFromYaw(o.yaw) * (r.door ? Vector3{1, 0, 0} : Vector3{0, 0, 1});
            for (const float side : {-1.0f, 1.0f}) {
                const Vector3 p = o.position + along * side * grid.cellSize;
                const int col = static_cast<int>(std::floor(p.x / grid.cellSize));
                const int row = static_cast<int>(std::floor(-p.z / grid.cellSize));
                EXPECT_EQ(grid.Kind(col, row), LevelGeometry::CellKind::Wall)
                    << o.Label() << " does not close its gap (turn it by 90 degrees)";
            }
        }

        // The same on the navigation mesh the guards and the automatic player walk on.
        const LevelGeometry& geo = level->geometry;
        std::vector<WallBox> boxes;
        const float w = geo.width * geo.cellSize, h = geo.height * geo.cellSize;
        boxes.push_back(WallBox{{w / 2, -0.05f, -h / 2}, {w / 2, 0.05f, h / 2}, 0});
        for (const auto& wall : geo.walls) boxes.push_back(WallBox{wall.center, wall.halfExtents, 0});
        std::string error;
        auto mesh = NavMesh::Build(boxes, NavMeshBuildSettings{}, &error);
        ASSERT_TRUE(mesh) << error;
        stops.push_back(*goal);
        std::vector<Vector3> corners;
        for (const Vector3& to : stops)
            EXPECT_EQ(mesh->FindPath(*start, to, corners), NavMeshPathStatus::PathComplete)
                << "no path to (" << to.x << ", " << to.z << ")";
    }
}

// The model names a template's Model components give, through its children.
void ModelNames(const TemplateNode& node, std::vector<std::string>& out) {
    for (const TemplateComponent& c : node.components)
        if (c.type && c.type->name == "Model") out.push_back(c.fields.value("model", std::string()));
    for (const TemplateNode& child : node.children) ModelNames(child, out);
}

TEST_F(ShippedContentTest, EveryTemplateNamesModelsThatAreBuiltAndEveryWeaponItsShot) {
    const auto names = Models::Names();
    for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
        if (e.kind != AssetKind::Template) continue;
        auto t = db.LoadTemplate(e.address);
        ASSERT_TRUE(t) << e.address << ": " << t.error;
        std::vector<std::string> models;
        ModelNames(t->root, models);
        for (const std::string& m : models)
            EXPECT_NE(std::find(names.begin(), names.end(), m), names.end())
                << e.address << " names model '" << m << "'";
    }
    int custom = 0, exploding = 0;
    for (const CatalogueEntry* e : db.GetCatalogue().WithLabel("Weapon")) {
        if (e->kind != AssetKind::Definition) continue;
        auto w = db.Load<Weapon>(e->address);
        ASSERT_TRUE(w) << e->address << ": " << w.error;
        EXPECT_TRUE(db.LoadTemplate(w->model.address)) << e->address << " has no model template";
        if (!w->usesCustomBullet) continue;
        ++custom;
        exploding += w->bulletsExplode;
        auto shot = db.LoadTemplate(w->bulletTemplate.address);
        ASSERT_TRUE(shot) << e->address << ": its own projectile " << w->bulletTemplate.address;
        const bool isBullet =
            std::any_of(shot->root.components.begin(), shot->root.components.end(),
                        [](const TemplateComponent& c) { return c.type && c.type->name == "Bullet"; });
        EXPECT_TRUE(isBullet) << w->bulletTemplate.address << " is no projectile";
    }
    EXPECT_GE(custom, 1) << "some weapon fires its own projectiles";
    EXPECT_GE(exploding, 1) << "some weapon's projectiles explode";
}

TEST_F(ShippedContentTest, EveryWeaponAndUpgradeOnOfferHasAPictureOfItsOwn) {
    // The offers show each weapon and each upgrade by its icon: two with one picture look the same.
    std::map<std::string, std::string> byIcon;
    for (const char* label : {"Item_Weapon", "Item_WeaponUpgrade"}) {
        int items = 0;
        for (const CatalogueEntry* e : db.GetCatalogue().WithLabel(label)) {
            auto item = db.Load<ItemObject>(e->address);
            ASSERT_TRUE(item) << e->address << ": " << item.error;
            ++items;
            EXPECT_NE(*item->icon.Glyph(), '\0') << e->address << " has no icon";
            const auto [at, fresh] = byIcon.emplace(item->icon.name, e->address);
            EXPECT_TRUE(fresh) << e->address << " shares its icon '" << item->icon.name << "' with "
                               << at->second;
        }
        EXPECT_GE(items, 10) << label;
    }
}

}  // namespace
}  // namespace vantora::game
