#pragma once
// The shipped progression tree (world list -> worlds -> contracts -> sub-level scenes) and the
// item and skin GUIDs, read once from the content. The save code checks loaded records
// against it, and a level address is looked up here to find its place in the tree.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/core/IGameMenuHost.h"
#include "game/flow/LevelProgression.h"
#include "game/persistence/SaveCatalogue.h"

namespace vantora {
class AssetDatabase;
}

namespace vantora::game {

class ContentTree : public SaveCatalogue {
  public:
    ContentTree() = default;
    // Reads the world list at `worldListAddress` and everything it names; a world or contract
    // that fails to load is logged and counts as empty.
    ContentTree(AssetDatabase& db, std::string_view worldListAddress);

    bool HasItem(std::string_view guid) const override { return items_.contains(std::string(guid)); }
    bool HasSkin(std::string_view guid) const override { return skins_.contains(std::string(guid)); }
    int WorldCount() const override;
    int ContractCount(int world) const override;
    int SubLevelCount(int world, int contract) const override;

    // The first position whose sub-level plays the scene at `sceneAddress`.
    std::optional<LevelPosition> Find(std::string_view sceneAddress) const;

    using ContractCard = game::ContractCard;
    // Every contract after the tutorial, in playing order (index = running number).
    const std::vector<ContractCard>& Cards() const { return cards_; }

  private:
    // scenes_[world][contract][subLevel] is the scene address; empty lists are not known.
    std::vector<std::vector<std::vector<std::string>>> scenes_;
    std::unordered_set<std::string> items_;
    std::unordered_set<std::string> skins_;
    std::vector<ContractCard> cards_;
};

}  // namespace vantora::game
