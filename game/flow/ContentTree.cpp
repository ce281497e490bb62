/*
 * Reads the whole progression once at construction and answers index and address questions from
 * memory. The catalogue's labels fill the item and skin sets, then the world list is walked down
 * to the scene addresses. The counts return -1 for an index or a list that is not known, and Find
 * turns a scene address back into its three indices.
 */
#include "game/flow/ContentTree.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/content/ContractObject.h"

namespace vantora::game {

ContentTree::ContentTree(AssetDatabase& db, std::string_view worldListAddress) {
    for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
        if (e.kind != AssetKind::Definition) continue;
        for (const std::string& label : e.labels) {
            if (label.starts_with("Item_")) items_.insert(e.address);
            if (label == "Skin") skins_.insert(e.address);
        }
    }
    auto list = db.Load<WorldList>(worldListAddress);
    if (!list) {
        Log::Error("Content tree: world list '" + std::string(worldListAddress) + "': " + list.error);
        return;
    }
    for (const AssetRef& worldRef : list->worlds) {
        const int worldIndex = static_cast<int>(scenes_.size());
        // The slot is added before the load, so a world that fails still takes its index and the
        // later worlds keep theirs.
        auto& world = scenes_.emplace_back();
        auto w = db.Load<WorldObject>(worldRef.address);
        if (!w) continue;  // the database has logged why
        for (const AssetRef& contractRef : w->contracts) {
            const int contractIndex = static_cast<int>(world.size());
            auto& contract = world.emplace_back();
            auto c = db.Load<ContractObject>(contractRef.address);
            // Contracts of world 0 get no card. A contract that fails to load still gets one, with
            // an empty name and portrait, so the running numbers of those after it do not shift.
            if (worldIndex > 0)
                cards_.push_back({worldIndex, contractIndex, contractRef.address, c ? c->targetName : "",
                                  c ? c->portrait.address : "", w->worldName, w->thumbnail.address});
            if (!c) continue;
            for (const auto& sub : c->subLevels) contract.push_back(sub.sceneReference.address);
        }
    }
}

int ContentTree::WorldCount() const {
    return scenes_.empty() ? -1 : static_cast<int>(scenes_.size());
}

int ContentTree::ContractCount(int world) const {
    if (world < 0 || world >= static_cast<int>(scenes_.size())) return -1;
    const auto& w = scenes_[static_cast<std::size_t>(world)];
    return w.empty() ? -1 : static_cast<int>(w.size());
}

int ContentTree::SubLevelCount(int world, int contract) const {
    // An unknown world counts as -1, which is not above any valid contract index, so this test
    // covers the world too and the indexing below stays in range.
    if (ContractCount(world) <= contract || contract < 0) return -1;
    const auto& c = scenes_[static_cast<std::size_t>(world)][static_cast<std::size_t>(contract)];
    return c.empty() ? -1 : static_cast<int>(c.size());
}

std::optional<LevelPosition> ContentTree::Find(std::string_view sceneAddress) const {
    // Walks in playing order, so a scene used twice gives its earliest place.
    for (std::size_t w = 0; w < scenes_.size(); ++w)
        for (std::size_t c = 0; c < scenes_[w].size(); ++c)
            for (std::size_t s = 0; s < scenes_[w][c].size(); ++s)
                if (scenes_[w][c][s] == sceneAddress)
                    return LevelPosition{static_cast<int>(w), static_cast<int>(c), static_cast<int>(s)};
    return std::nullopt;
}

}  // namespace vantora::game
