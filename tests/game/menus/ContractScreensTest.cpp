// The contract panel and its markers, the contract overview, the contract cards and markers.
#include "engine/assets/AssetSystem.h"
#include "engine/ui/Label.h"
#include "game/menus/ContractEntry.h"
#include "game/menus/ContractUIFetcher.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/menus/MenuTemplates.h"
#include "game/menus/StartMenuBuilder.h"
#include "game/menus/SubLevelEntry.h"
#include "tests/game/menus/MenusFixture.h"

namespace vantora::game::testing {
namespace {

// Markers before the highlighted one are expected in kYellow, those after it in kGrey. The blue
// channels lie at about 0.016 and 0.5, so the pulse limits of 0.1 and 0.4 used below sit just
// inside the two ends.
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

class ContractPanelTest : public MenusTest {
  protected:
    ContractUIFetcher* fetcher = nullptr;
    GameObject* markers = nullptr;
    RectTransform* panel = nullptr;

    // Every field is assigned before the single frame is stepped, so the fetcher has its parent,
    // texts and flags when that frame runs. The width starts at 1 so that an expected width can
    // only come from the fetcher, while the height of 90 has to survive.
    void Build(bool showFirst = false, bool showNext = false) {
        GameObject& g = Widget("ContractPanel");
        panel = g.GetComponent<RectTransform>();
        panel->sizeDelta = {1, 90};
        markers = &Widget("SubLevels", &g);
        fetcher = &g.AddComponent<ContractUIFetcher>();
        fetcher->subLevelParent = markers;
        fetcher->contractPanel = panel;
        fetcher->titleText = &Widget("Title", &g).AddComponent<Label>();
        fetcher->worldNameText = &Widget("World", &g).AddComponent<Label>();
        fetcher->missionString = {"contract.mission"};
        fetcher->showFirstLevel = showFirst;
        fetcher->showNextLevel = showNext;
        Frames(1);
    }
    // Keeps child order, because the tests match markers to sub-levels by position. Children
    // without a SubLevelEntry are skipped.
    std::vector<SubLevelEntry*> Markers() const {
        std::vector<SubLevelEntry*> out;
        for (Transform* t : markers->GetTransform().Children())
            if (auto* e = t->GetGameObject().GetComponent<SubLevelEntry>()) out.push_back(e);
        return out;
    }
};

TEST_F(ContractPanelTest, PanelWidthAndMarkersFollowTheSubLevels) {
    struct Case {
        std::vector<Type> types;
        float width;
        std::vector<bool> bonusMark;  // per marker: the plain bonus marker's dark centre
    };
    // The widths follow 40 per sub-level plus 10: 4 give 170, 7 give 290. The sub-level count
    // decides, not the marker count: the fourth row has 5 sub-levels and only 3 markers, yet is
    // 210 wide. The last sub-level gets no marker, whatever its type, and an item award carries
    // the same child mark as a bonus.
    const std::vector<Case> cases = {
        {{Type::normal, Type::normal, Type::normal, Type::normal}, 170, {false, false, false}},
        {std::vector<Type>(7, Type::normal), 290, std::vector<bool>(6, false)},
        {{Type::normal, Type::bonus, Type::normal, Type::itemAward, Type::boss},
         210,
         {false, true, false, true}},
        // A boss in the middle gets no marker: the ones after it move up by one.
        {{Type::normal, Type::boss, Type::bonus, Type::normal, Type::normal}, 210, {false, true, false}},
        {{Type::normal, Type::normal, Type::boss}, 130, {false, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        SetContract(cases[i].types);
        Build();
        EXPECT_FLOAT_EQ(panel->sizeDelta.x, cases[i].width);
        EXPECT_FLOAT_EQ(panel->sizeDelta.y, 90) << "the height stays";
        auto entries = Markers();
        // The length of bonusMark doubles as the expected marker count. It is asserted, not just
        // expected, because the loop below indexes bonusMark by marker.
        ASSERT_EQ(entries.size(), cases[i].bonusMark.size());
        for (std::size_t m = 0; m < entries.size(); ++m)
            EXPECT_EQ(entries[m]->GetTransform().ChildCount() > 0, cases[i].bonusMark[m]) << "marker " << m;
        // Each case builds a panel of its own, so the old one is removed and a frame stepped
        // before the next contract is set.
        Destroy(fetcher->GetGameObject());
        Frames(1);
    }
}

TEST_F(ContractPanelTest, TitleCountsFromOneAndTheWorldIsNamed) {
    // The stored index counts from zero, so 1 must be shown as "Contract 2".
    Record().Current().currentContract = 1;
    Build();
    EXPECT_EQ(fetcher->titleText->GetText(), "Contract 2");
    EXPECT_EQ(fetcher->worldNameText->GetText(), "The harbour");
}

TEST_F(ContractPanelTest, MarkerColoursAroundTheHighlightedSubLevel) {
    struct Case {
        bool showFirst, showNext;
        int pulsing;
    };
    SetContract(std::vector<Type>(7, Type::normal));  // six markers
    Record().Current().currentSubLevel = 2;
    // With sub-level 2 current, showNext moves the highlight to 3 and no flag leaves it at 2.
    // showFirst puts it at 0 and wins when both flags are set.
    for (const Case& c :
         {Case{false, true, 3}, Case{true, false, 0}, Case{true, true, 0}, Case{false, false, 2}}) {
        SCOPED_TRACE(::testing::Message() << "showFirst " << c.showFirst << " showNext " << c.showNext);
        Build(c.showFirst, c.showNext);
        auto entries = Markers();
        ASSERT_EQ(entries.size(), 6u);
        for (int m = 0; m < 6; ++m) {
            SubLevelEntry& e = *entries[static_cast<std::size_t>(m)];
            EXPECT_EQ(e.Pulsing(), m == c.pulsing) << "marker " << m;
            // The pulsing marker is left out here because its colour depends on the moment; its
            // range is checked over time below.
            if (m != c.pulsing) {
                EXPECT_EQ(e.images[0]->color, m < c.pulsing ? kYellow : kGrey) << "marker " << m;
            }
        }
        // The highlighted one moves between the two colours.
        Image& pulse = *entries[static_cast<std::size_t>(c.pulsing)]->images[0];
        // Both start outside the colour range, so the first frame replaces them. The 120 frames
        // cover 2.4 s, in which blue has to come close to both ends, while green may never
        // overshoot either colour.
        float lowest = 2, highest = -1;
        for (int f = 0; f < 120; ++f) {
            Frames(1);
            lowest = std::min(lowest, pulse.color.b);
            highest = std::max(highest, pulse.color.b);
            EXPECT_GE(pulse.color.g, kGrey.g - 1e-4f);
            EXPECT_LE(pulse.color.g, kYellow.g + 1e-4f);
        }
        EXPECT_LT(lowest, 0.1f);
        EXPECT_GT(highest, 0.4f);
        Destroy(fetcher->GetGameObject());
        Frames(1);
    }
}

TEST_F(MenusTest, OverviewIconsByTypeAndProgressAndTheCurrentOneKeepsBouncing) {
    SetContract({Type::normal, Type::bonus, Type::itemAward, Type::boss}, 1200);
    Record().Current().currentSubLevel = 1;
    GameObject& parent = Widget("Screen");
    // The screen is hidden while the overview is built, which leaves time to name the saved child
    // and add a stale one before the first fill.
    parent.SetActive(false);
    DetailedLevelOverview& o = BuildContractOverview(*world, &parent.GetTransform());
    GameObject& levels = *o.levelsTransform;
    GameObject& kept = Widget("Header", &levels);
    o.savedChildren = {&kept};
    // Not listed in savedChildren, so the fill has to remove it: one saved child plus four icons
    // makes the 5 expected below.
    Widget("Stale", &levels);
    parent.SetActive(true);  // shown: it fills itself

    ASSERT_EQ(levels.GetTransform().ChildCount(), 5) << "the saved child and four icons";
    EXPECT_EQ(levels.GetTransform().GetChild(0), &kept.GetTransform());
    // Skips the saved child at index 0 and looks the image up on each call, so it also finds the
    // new icons after the rebuild.
    auto icon = [&](int j) {
        return levels.GetTransform().GetChild(j + 1)->GetGameObject().GetComponentInChildren<Image>();
    };
    // Sub-level 0 lies before the current one and looks done, 1 is selected, and the later ones
    // keep the plain look of their type.
    EXPECT_EQ(icon(0)->color, o.normalSpriteDone.color);
    EXPECT_EQ(icon(1)->color, o.bonusSpriteSelected.color);
    EXPECT_EQ(icon(2)->color, o.itemAwardSprite.color);
    EXPECT_EQ(icon(3)->color, o.bossSprite.color);
    EXPECT_EQ(o.SelectedIcon(), icon(1));
    // The overview keeps the line breaks of the target name, unlike the completed card, which puts
    // it on one line.
    EXPECT_EQ(o.bossName->GetText(), "Harbour\r\nboss\nDraven\rthe Third");
    EXPECT_EQ(o.bossSubtitle->GetText(), "The harbour warehouses");
    EXPECT_EQ(o.catchPhrase->GetText(), "Nobody leaves my docks.");
    EXPECT_EQ(o.bounty->GetText(), "Bounty: 1200");

    // It stays still for half a second, then bounces upwards every 2 s, without end.
    RectTransform& rt = *o.SelectedIcon()->GetComponent<RectTransform>();
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 0);
    // 100 frames make 2 s, one full period, so each window must contain a peak wherever it starts.
    for (int bounce = 0; bounce < 3; ++bounce) {
        float highest = 0;
        for (int f = 0; f < 100; ++f) {
            Frames(1);
            highest = std::max(highest, rt.anchoredPosition.y);
        }
        EXPECT_GT(highest, 10) << "bounce " << bounce;
        EXPECT_LE(highest, 25.01f);
    }

    // Shown again after a win: rebuilt for the new position, the saved child still first.
    Record().Current().currentSubLevel = 2;
    parent.SetActive(false);
    parent.SetActive(true);
    Frames(1);
    // Still 5 children, so the icons of the first showing did not pile up next to the new ones.
    ASSERT_EQ(levels.GetTransform().ChildCount(), 5);
    EXPECT_EQ(levels.GetTransform().GetChild(0), &kept.GetTransform());
    EXPECT_EQ(icon(1)->color, o.bonusSpriteDone.color);
    EXPECT_EQ(icon(2)->color, o.itemAwardSpriteSelected.color);
}

TEST(OneLine, EveryKindOfLineBreakBecomesOneSpace) {
    EXPECT_EQ(menus::OneLine("Harbour\r\nboss\nDraven\rthe Third"), "Harbour boss Draven the Third");
    // Only "\r\n" counts as one break. In the reverse order the two characters are separate breaks
    // and leave two spaces.
    EXPECT_EQ(menus::OneLine("a\n\rb"), "a  b");
    EXPECT_EQ(menus::OneLine("\r\n"), " ");
    EXPECT_EQ(menus::OneLine("plain"), "plain");
}

class ContractCardsTest : public MenusTest {
  protected:
    ContractCards cards;
    GameObject* screen = nullptr;
    void Build() {
        screen = &Widget("ContractComplete");
        cards = BuildContractCards(*world, &screen->GetTransform());
    }
};

TEST_F(ContractCardsTest, CompletedCardShowsTheTargetOnOneLineAndTheNextCardHidesInTheLastContract) {
    // Has to be set before the cards are built and filled.
    Record().Current().currentContract = 1;  // the last of the world's two
    Build();
    DetailedContractUIFetcher& done = *cards.completed;
    done.Set(false, 1);
    done.GetTransform().SetLocalScale(Vector3{1});
    EXPECT_TRUE(done.doneFetching);
    EXPECT_EQ(done.titleText->GetText(), "Contract 2");
    EXPECT_EQ(done.targetText->GetText(), "Harbour boss Draven the Third");
    EXPECT_EQ(done.rewardText->GetText(), "250");
    EXPECT_EQ(done.worldNameText->GetText(), "The harbour");

    DetailedContractUIFetcher& next = *cards.next;
    // With true the card shows the contract after the given index. Index 2 does not exist in a
    // world of two, so the card switches itself off and fetches nothing.
    next.Set(true, 1);
    EXPECT_FALSE(next.GetGameObject().ActiveSelf());
    EXPECT_FALSE(next.doneFetching);
    EXPECT_TRUE(done.GetGameObject().ActiveSelf());
}

TEST_F(ContractCardsTest, NextCardLoadsTheFollowingContractAndStartsShrunk) {
    // The following contract is loaded by address, so this test needs real assets and a world
    // whose entries have addresses; the entries made by the fixture have none.
    world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets");
    auto w = std::make_shared<WorldObject>();
    w->worldName = "world.1.name";
    w->contracts = {{"content/contract-tutorial"}, {"content/contract-1-1"}};
    gm->currentWorld = w;
    Record().Current().currentContract = 0;
    Build();
    DetailedContractUIFetcher& next = *cards.next;
    next.Set(true, 0);
    EXPECT_EQ(next.GetTransform().LocalScale(), Vector3{0});
    EXPECT_FALSE(next.doneFetching) << "the contract arrives on a later frame";
    // Loading may take a varying number of frames. The limit of five turns a load that never ends
    // into a failure instead of a hang.
    for (int f = 0; f < 5 && !next.doneFetching; ++f) Frames(1);
    ASSERT_TRUE(next.doneFetching);
    ASSERT_TRUE(next.myContract);
    EXPECT_EQ(next.myContract->Address(), "content/contract-1-1");
    EXPECT_EQ(next.titleText->GetText(), "Contract 2");
    // Compared with the loaded asset, so a changed reward in the content does not break the test.
    EXPECT_EQ(next.rewardText->GetText(), std::to_string(next.myContract->reward));
    EXPECT_TRUE(next.GetGameObject().ActiveSelf());
}

TEST_F(ContractCardsTest, MarkersCloseThePassedContractsAndTheCurrentOneClosesWithAPunch) {
    Build();
    // Four markers with index 2 as the current one, whose entry is returned.
    Handle<ContractEntry> current = BuildContractMarkers(*world, *cards.markers, 4, 2);
    ASSERT_TRUE(current);
    Transform& row = cards.markers->GetTransform();
    ASSERT_EQ(row.ChildCount(), 4);
    auto entry = [&](int i) { return row.GetChild(i)->GetGameObject().GetComponent<ContractEntry>(); };
    EXPECT_EQ(current.Get(), entry(2));
    // Markers 0 and 1 are closed, 2 and 3 open: the current contract stays open until its
    // transition runs.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entry(i)->image->color,
                  i < 2 ? entry(i)->closedContractSprite.color : entry(i)->openContractSprite.color)
            << "marker " << i;

    // The closed look is there at once, before any frame. Only the punch in scale takes time, and
    // 30 frames (0.6 s) run past its end.
    current->Transition();
    Image& image = *current->image;
    EXPECT_EQ(image.color, current->closedContractSprite.color);
    float largest = 1;
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        largest = std::max(largest, image.GetTransform().LocalScale().x);
    }
    EXPECT_GT(largest, 1.3f);
    EXPECT_NEAR(image.GetTransform().LocalScale().x, 1, 1e-3f) << "back to its size after 0.5 s";
}

}  // namespace
}  // namespace vantora::game::testing
