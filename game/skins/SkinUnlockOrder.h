#pragma once
// The order in which skins are given away for progress: each entry ties a skin to an inclusive
// range of contracts (by their orderIndex); finishing the range's last contract unlocks it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Definition.h"
#include "engine/assets/FieldNames.h"

namespace vantora {
class World;
}

namespace vantora::game {

struct ContractObject;

struct SkinUnlockOrder : public Definition {
    // One range of contracts and the skin it unlocks; the empty entry is 0, 0 and no skin.
    struct RuntimeEntry {
        int startContractIndex = 0;
        int endContractIndex = 0;
        AssetRef skinToUnlock;  // a PlayerSkinObject
        bool Empty() const { return skinToUnlock.Empty(); }
        static void DescribeFields(Fields<RuntimeEntry>& f);
    };

    std::vector<RuntimeEntry> runtimeEntries;
    std::vector<int> numberOfSubLevels;  // sub-levels per contract, by orderIndex
    AssetRef worldList;                  // where the counts were taken from; not read at run time

    // The first entry whose range holds `orderIndex`; the empty entry when none does.
    const RuntimeEntry& EntryForContract(int orderIndex) const;
    // numberOfSubLevels[contractNumber], or 0 outside the list.
    int GetSubLevelCountOfContract(int contractNumber) const;
    // Some entry starts / ends at `orderIndex`.
    bool IsStartContract(int orderIndex) const;
    bool IsEndContract(int orderIndex) const;
    // end - start + 1 of the entry holding `orderIndex` (1 for the empty entry).
    int TotalNumberOfContractsToUnlock(int orderIndex) const;
    // The bar's (from, to) fill for contract `orderIndex` at 0-based sub-level `subLevel`: at the
    // start of a level the step the previous level earned, after a win the step it earned.
    // `currentSubLevels` (when not negative) is the real length of contract `orderIndex`, which
    // counts instead of the authored one: a stale count would fill the bar early or past full.
    std::pair<float, float> GetUnlockDegree(int orderIndex, int subLevel, bool isStartOfSubLevel,
                                            int currentSubLevels = -1) const;

    // The same for the current contract of `world`'s game manager and the save record's
    // position. Without a current contract there is no entry, nothing starts or ends, and the
    // degree is (0, 0).
    static std::shared_ptr<const ContractObject> CurrentContract(World& world);
    const RuntimeEntry& GetRuntimeEntryFromContract(const ContractObject* contract) const;
    const RuntimeEntry& CurrentEntry(World& world) const;
    // Address of the current contract's skin; empty when it has none.
    std::string GetCurrentlyToUnlockSkin(World& world) const {
        return CurrentEntry(world).skinToUnlock.address;
    }
    bool IsCurrentContractStartContract(World& world) const;
    bool IsCurrentContractEndContract(World& world) const;
    // The record stands at the first sub-level of a contract that starts an entry.
    bool IsFirstLevelOfNewContract(World& world) const;
    int TotalNumberOfContractsToUnlockCurrentSkin(World& world) const;
    std::pair<float, float> GetUnlockDegree(World& world, bool isStartOfSubLevel) const;
};

}  // namespace vantora::game
