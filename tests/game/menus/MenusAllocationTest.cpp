// The menus' per-frame work allocates nothing once settled: a pulsing sub-level marker, a
// bouncing overview icon, the skins button waiting for its screen, an open settings panel.
#include "tests/support/CountingAllocator.h"

#include "engine/ui/UiSystem.h"
#include "game/menus/ContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/menus/NinjaStartMenuButton.h"
#include "game/menus/SettingsToggle.h"
#include "game/menus/StartMenuBuilder.h"
#include "game/menus/SubLevelEntry.h"
#include "tests/game/menus/MenusFixture.h"

namespace vantora::game::testing {
namespace {

// Builds the animated menus on one canvas, lets them settle, then compares the allocation count
// before and after a further stretch of frames. Allocations made while building, starting and
// opening are not counted.
TEST_F(MenusTest, SettledMenusAllocateNothingFromFrameToFrame) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    world->AddSystem<UiSystem>().SetScreenSize({540, 960});
    SetContract(std::vector<Type>(6, Type::normal));
    Record().Current().currentSubLevel = 2;
    GameObject& canvas = Widget("Canvas");
    canvas.GetComponent<RectTransform>()->Stretch();
    canvas.AddComponent<Canvas>();

    GameObject& panel = Widget("ContractPanel", &canvas);
    GameObject& markers = Widget("SubLevels", &panel);
    auto& fetcher = panel.AddComponent<ContractUIFetcher>();
    fetcher.subLevelParent = &markers;
    fetcher.contractPanel = panel.GetComponent<RectTransform>();
    BuildContractOverview(*world, &canvas.GetTransform());
    GameObject& skins = Widget("Skins", &canvas);
    skins.AddComponent<Button>();
    skins.AddComponent<NinjaStartMenuButton>();
    GameObject& settingsPanel = Widget("SettingsPanel", &canvas);
    GameObject& button = Widget("SettingsButton", &settingsPanel);
    auto& settings = button.AddComponent<SettingsToggle>();
    settings.button = &button.AddComponent<Button>();
    settings.settingsPanel = settingsPanel.GetComponent<RectTransform>();
    // Lets the components start before the button is clicked.
    Frames(2);
    settings.button->Click();
    Frames(60);  // grown, icons bouncing, the marker pulsing
    // Proves that a marker really is animating; without it, a still menu would also pass with zero
    // allocations.
    ASSERT_TRUE(markers.GetTransform().GetChild(2)->GetGameObject().GetComponent<SubLevelEntry>()->Pulsing());

    // Has to be read after the warm-up, or the work of the click and the growth would count too.
    const long before = vantora::test::AllocationCount();
    // 120 frames are 2.4 s, longer than the 2 s between two bounces, so at least one whole bounce
    // cycle is measured.
    Frames(120);
    EXPECT_EQ(vantora::test::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace vantora::game::testing
