#pragma once
// What the save code may ask the content about a loaded record: whether an item or skin GUID
// exists and how large the world / contract / sub-level tree is. The content code implements
// it; GUIDs from a save file are only ever looked up here, never used as paths.
#include <string_view>

namespace vantora::game {

class SaveCatalogue {
  public:
    virtual ~SaveCatalogue() = default;
    virtual bool HasItem(std::string_view guid) const = 0;
    virtual bool HasSkin(std::string_view guid) const = 0;
    // Sizes of the progression tree; a negative answer means "not known" (no check is made).
    virtual int WorldCount() const { return -1; }
    virtual int ContractCount(int world) const {
        (void)world;
        return -1;
    }
    virtual int SubLevelCount(int world, int contract) const {
        (void)world;
        (void)contract;
        return -1;
    }

    // Running number of contract `contract` of world `world` over the worlds after the tutorial
    // (0 = the first contract of world 1); -1 for the tutorial or when the tree is not known.
    int ContractNumber(int world, int contract) const {
        if (world < 1 || contract < 0) return -1;
        int n = 0;
        for (int w = 1; w < world; ++w) {
            const int count = ContractCount(w);
            if (count < 0) return -1;
            n += count;
        }
        return n + contract;
    }
    // Contracts in all the worlds after the tutorial; -1 when the tree is not known.
    int ContractsAfterTutorial() const {
        const int worlds = WorldCount();
        return worlds < 1 ? -1 : ContractNumber(worlds, 0);
    }
};

}  // namespace vantora::game
