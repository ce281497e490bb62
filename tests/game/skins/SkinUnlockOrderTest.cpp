// The unlock order's arithmetic: which range a contract falls in, and how far the bar fills;
// and which contract counts as the current one in each world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/World.h"
#include "game/content/ContractObject.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"
#include "game/skins/SkinUnlockOrder.h"

namespace vantora::game {
namespace {

// Contracts 3..5 with 4, 5 and 6 sub-levels (15 in all) unlock one skin; contract 7 another.
SkinUnlockOrder MakeOrder() {
    SkinUnlockOrder o;
    o.runtimeEntries = {{3, 5, {"skins/a"}}, {7, 7, {"skins/b"}}};
    o.numberOfSubLevels = {4, 4, 4, 4, 5, 6, 3, 2};
    return o;
}

TEST(SkinUnlockOrder, EntriesStartsEndsAndCounts) {
    const SkinUnlockOrder o = MakeOrder();
    struct Case {
        int contract;
        const char* skin;
        bool starts, ends;
        int contracts;
    } cases[] = {
        {2, "", false, false, 1},       {3, "skins/a", true, false, 3}, {4, "skins/a", false, false, 3},
        {5, "skins/a", false, true, 3}, {6, "", false, false, 1},       {7, "skins/b", true, true, 1},
        {-1, "", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contract);
        EXPECT_EQ(o.EntryForContract(c.contract).skinToUnlock.address, c.skin);
        EXPECT_EQ(o.IsStartContract(c.contract), c.starts);
        EXPECT_EQ(o.IsEndContract(c.contract), c.ends);
        EXPECT_EQ(o.TotalNumberOfContractsToUnlock(c.contract), c.contracts);
    }
    EXPECT_EQ(o.GetSubLevelCountOfContract(4), 5);
    EXPECT_EQ(o.GetSubLevelCountOfContract(8), 0) << "past the list counts nothing";
    EXPECT_EQ(o.GetSubLevelCountOfContract(-1), 0);
}

TEST(SkinUnlockOrder, BarFillsOneStepPerLevelAndReachesTheEndOnTheRangesLastLevel) {
    const SkinUnlockOrder o = MakeOrder();
    struct Case {
        int contract, subLevel;
        bool atStart;
        int fromSteps, toSteps;  // in fifteenths
    } cases[] = {
        {3, 0, true, 0, 0},     // the range's first level starts empty
        {3, 1, true, 0, 1},     // its second shows the step the first earned
        {3, 0, false, 0, 1},    // winning the first earns a step
        {4, 2, false, 6, 7},    // 2 + 1 + 4
        {4, 2, true, 5, 6},     //
        {5, 5, false, 14, 15},  // the last level of the end contract fills the bar
        {5, 5, true, 13, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.contract << "/" << c.subLevel << (c.atStart ? " start" : " win"));
        const auto [from, to] = o.GetUnlockDegree(c.contract, c.subLevel, c.atStart);
        EXPECT_FLOAT_EQ(from, c.fromSteps / 15.0f);
        EXPECT_FLOAT_EQ(to, c.toSteps / 15.0f);
    }
    // After the win at contract 4, sub-level 2, the percentage counts from 40 to 46.
    const auto [from, to] = o.GetUnlockDegree(4, 2, false);
    EXPECT_EQ(static_cast<int>(std::trunc(from * 100)), 40);
    EXPECT_EQ(static_cast<int>(std::trunc(to * 100)), 46);
}

TEST(SkinUnlockOrder, TheContractBeingPlayedCountsItsRealLevels) {
    // The authored count says 4, the contract has 5 (its boss is the fifth): at the start of the
    // boss the bar must not be full yet, and the win must not carry it past full.
    SkinUnlockOrder o;
    o.runtimeEntries = {{1, 1, {"skins/a"}}};
    o.numberOfSubLevels = {4, 4};
    EXPECT_FLOAT_EQ(o.GetUnlockDegree(1, 4, true).second, 1.0f) << "the stale count alone fills early";
    const auto [startFrom, startTo] = o.GetUnlockDegree(1, 4, true, 5);
    EXPECT_FLOAT_EQ(startFrom, 3 / 5.0f);
    EXPECT_FLOAT_EQ(startTo, 4 / 5.0f);
    const auto [winFrom, winTo] = o.GetUnlockDegree(1, 4, false, 5);
    EXPECT_FLOAT_EQ(winFrom, 4 / 5.0f);
    EXPECT_FLOAT_EQ(winTo, 1.0f);
}

TEST(SkinUnlockOrder, RangeWithoutCountedLevelsDoesNotDivideByZero) {
    SkinUnlockOrder o;
    o.runtimeEntries = {{9, 10, {"skins/a"}}};  // beyond numberOfSubLevels
    const auto [from, to] = o.GetUnlockDegree(9, 0, false);
    EXPECT_EQ(from, 0.0f);
    EXPECT_EQ(to, 0.0f);
}

// A game manager as the skins see it: only its current contract.
class ContractHost final : public IGameMenuHost {
  public:
    explicit ContractHost(int orderIndex) : contract(std::make_shared<ContractObject>()) {
        contract->orderIndex = orderIndex;
    }
    std::shared_ptr<const WorldObject> CurrentWorld() const override { return nullptr; }
    std::shared_ptr<const ContractObject> CurrentContract() const override { return contract; }
    bool TryGetNextContractAddress(std::string&) const override { return false; }
    const std::vector<ContractCard>& ContractCards() const override { return cards; }
    int FinishedContracts() const override { return 0; }
    int ContractsAfterTutorial() const override { return 0; }
    bool StartContract(int) override { return false; }
    void ToggleVolume(const std::string&, bool) override {}
    void ToggleMusicVolume(bool) override {}
    void ToggleSFXVolume(bool) override {}
    void PlayMusic(const std::shared_ptr<AudioClip>&) override {}
    void ResetGame() override {}

  private:
    std::shared_ptr<ContractObject> contract;
    std::vector<ContractCard> cards;
};

TEST(SkinUnlockOrder, EachWorldAnswersForItsOwnGameManagersContract) {
    const SkinUnlockOrder o = MakeOrder();
    // Three worlds alive at once, the newest last: contract 3 (opens skin a's range), contract 7
    // (skin b's whole range) and one without a game manager.
    ContractHost opening(3), whole(7);
    World first, second, none;
    GameContext::Of(first).gameMenuHost = &opening;
    GameContext::Of(second).gameMenuHost = &whole;
    const struct {
        const char* what;
        World& world;
        const char* skin;
        bool starts, ends;
        int contracts;
    } cases[] = {
        {"first", first, "skins/a", true, false, 3},
        {"second", second, "skins/b", true, true, 1},
        {"no game manager", none, "", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(o.GetCurrentlyToUnlockSkin(c.world), c.skin);
        EXPECT_EQ(o.IsCurrentContractStartContract(c.world), c.starts);
        EXPECT_EQ(o.IsCurrentContractEndContract(c.world), c.ends);
        EXPECT_EQ(o.TotalNumberOfContractsToUnlockCurrentSkin(c.world), c.contracts);
    }
    EXPECT_EQ(o.GetUnlockDegree(none, true), std::make_pair(0.0f, 0.0f)) << "no contract fills nothing";
}

}  // namespace
}  // namespace vantora::game
