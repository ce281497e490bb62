/*
 * These are read-only lookups that turn a contract's order index into the range holding it, and a
 * position in that range into a fill fraction. The overloads taking a world fetch the current
 * contract from the game manager and the sub-level from the save record, then pass both to the
 * index-based ones. Nothing is cached, so each answer follows the record as it stands at the call.
 */
#include "game/skins/SkinUnlockOrder.h"

#include <algorithm>

#include "engine/assets/Registry.h"
#include "game/content/ContractObject.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void SkinUnlockOrder::RuntimeEntry::DescribeFields(Fields<RuntimeEntry>& f) {
    f.Field("startContractIndex", &RuntimeEntry::startContractIndex)
        .Field("endContractIndex", &RuntimeEntry::endContractIndex)
        .Field("skinToUnlock", &RuntimeEntry::skinToUnlock, AssetKind::Definition);
}

VANTORA_DEFINITION(SkinUnlockOrder) {
    f.Field("runtimeEntries", &SkinUnlockOrder::runtimeEntries)
        .Field("numberOfSubLevels", &SkinUnlockOrder::numberOfSubLevels)
        .Field("worldList", &SkinUnlockOrder::worldList, AssetKind::Definition);
}

namespace {
// Lookups return references, so a miss needs an object that outlives the call.
const SkinUnlockOrder::RuntimeEntry kEmpty{};
}

// Both ends are inclusive, and where ranges overlap the earlier entry wins. The reference points
// into runtimeEntries or at kEmpty.
const SkinUnlockOrder::RuntimeEntry& SkinUnlockOrder::EntryForContract(int orderIndex) const {
    for (const RuntimeEntry& e : runtimeEntries)
        if (e.startContractIndex <= orderIndex && orderIndex <= e.endContractIndex) return e;
    return kEmpty;
}

int SkinUnlockOrder::GetSubLevelCountOfContract(int contractNumber) const {
    if (contractNumber < 0 || contractNumber >= static_cast<int>(numberOfSubLevels.size())) return 0;
    return numberOfSubLevels[static_cast<std::size_t>(contractNumber)];
}

bool SkinUnlockOrder::IsStartContract(int orderIndex) const {
    return std::any_of(runtimeEntries.begin(), runtimeEntries.end(),
                       [&](const RuntimeEntry& e) { return e.startContractIndex == orderIndex; });
}

bool SkinUnlockOrder::IsEndContract(int orderIndex) const {
    return std::any_of(runtimeEntries.begin(), runtimeEntries.end(),
                       [&](const RuntimeEntry& e) { return e.endContractIndex == orderIndex; });
}

// A range of 3 to 5 gives 5 - 3 + 1 = 3 contracts.
int SkinUnlockOrder::TotalNumberOfContractsToUnlock(int orderIndex) const {
    const RuntimeEntry& e = EntryForContract(orderIndex);
    return e.endContractIndex - e.startContractIndex + 1;
}

// Take a range of contracts 2 and 3 with 3 and 5 sub-levels, so sum is 8. Contract 3 at sub-level
// 1 gives s = 1 + 3 = 4 at a level's start, so (3/8, 4/8). After winning that level s is 5, so
// (4/8, 5/8), the same step the start of sub-level 2 shows.
std::pair<float, float> SkinUnlockOrder::GetUnlockDegree(int orderIndex, int subLevel, bool isStartOfSubLevel,
                                                         int currentSubLevels) const {
    const RuntimeEntry& e = EntryForContract(orderIndex);
    auto count = [&](int c) {
        return c == orderIndex && currentSubLevels >= 0 ? currentSubLevels : GetSubLevelCountOfContract(c);
    };
    int sum = 0;
    for (int c = e.startContractIndex; c <= e.endContractIndex; ++c) sum += count(c);
    int s = subLevel + (isStartOfSubLevel ? 0 : 1);
    for (int c = e.startContractIndex; c < orderIndex; ++c) s += count(c);
    // A range without counted sub-levels has nothing to fill (rather than dividing by zero).
    if (sum <= 0) return {0.0f, 0.0f};
    const float total = static_cast<float>(sum);
    // At the start of the range's very first level s is 0, and the clamp makes the step (0, 0)
    // instead of starting below zero.
    return {static_cast<float>(std::max(0, s - 1)) / total, static_cast<float>(s) / total};
}

std::shared_ptr<const ContractObject> SkinUnlockOrder::CurrentContract(World& world) {
    const IGameMenuHost* gm = GameContext::Of(world).gameMenuHost;
    return gm ? gm->CurrentContract() : nullptr;
}

const SkinUnlockOrder::RuntimeEntry& SkinUnlockOrder::GetRuntimeEntryFromContract(
    const ContractObject* contract) const {
    return contract ? EntryForContract(contract->orderIndex) : kEmpty;
}

// The temporary contract pointer may die here, since the returned reference never points into the
// contract.
const SkinUnlockOrder::RuntimeEntry& SkinUnlockOrder::CurrentEntry(World& world) const {
    return GetRuntimeEntryFromContract(CurrentContract(world).get());
}

bool SkinUnlockOrder::IsCurrentContractStartContract(World& world) const {
    const auto c = CurrentContract(world);
    return c && IsStartContract(c->orderIndex);
}

bool SkinUnlockOrder::IsCurrentContractEndContract(World& world) const {
    const auto c = CurrentContract(world);
    return c && IsEndContract(c->orderIndex);
}

bool SkinUnlockOrder::IsFirstLevelOfNewContract(World& world) const {
    return SaveState::Of(world).IsFirstSubLevel() && IsCurrentContractStartContract(world);
}

int SkinUnlockOrder::TotalNumberOfContractsToUnlockCurrentSkin(World& world) const {
    const auto c = CurrentContract(world);
    // The fallback of 1 matches what the empty entry yields.
    return c ? TotalNumberOfContractsToUnlock(c->orderIndex) : 1;
}

std::pair<float, float> SkinUnlockOrder::GetUnlockDegree(World& world, bool isStartOfSubLevel) const {
    const auto c = CurrentContract(world);
    if (!c) return {0.0f, 0.0f};
    // The contract's own list length overrides the authored count, even when it is 0, because only
    // a negative value means "not given".
    return GetUnlockDegree(c->orderIndex, SaveState::Of(world).Current().currentSubLevel, isStartOfSubLevel,
                           static_cast<int>(c->subLevels.size()));
}

}  // namespace vantora::game
