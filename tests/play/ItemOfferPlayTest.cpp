// A contract's first level as the game plays it from the saved position: the tap opens the
// weapon offer, taking the coin box charges it, and the level starts with that weapon.
#include "game/items/ItemBox.h"
#include "game/items/ItemCache.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerCombat.h"
#include "game/skins/SkinUnlockAnnouncer.h"
#include "tests/support/PlayRig.h"

namespace vantora::play {
namespace {

class ItemOfferPlay : public PlayTest {};

TEST_F(ItemOfferPlay, TheFirstHarbourLevelOpensTheWeaponOfferAndStartsWithTheBoughtWeapon) {
    {
        // A record at the harbour contract's first level with 200 coins: enough for any weapon
        // the first offer draws (the dearest on offer from the start costs 160).
        game::SaveState save;  // the record the next game starts from
        game::SaveState::State& r = save.Current();
        r.currentWorld = 1;
        r.currentContract = 0;
        r.currentSubLevel = 0;
        r.currency = 200;
        save.Save();
    }
    PlayRig rig;
    ASSERT_TRUE(rig.Frames(600, [] { return PlayRig::Level() && PlayRig::Level()->StartSequenceDone(); }));
    ASSERT_TRUE(game::ItemCache::Initialized(rig.GetWorld()));
    // The harbour contract opens a free skin's range: its announcer comes first and is confirmed.
    EXPECT_TRUE(PlayRig::Level()->isInSkinAnnouncer);
    auto* announcer = rig.GetWorld().FindObjectOfType<game::SkinUnlockAnnouncer>();
    ASSERT_NE(announcer, nullptr);
    announcer->EndTutorial();
    auto* screen = PlayRig::Level()->itemCollectionScreen.Get();
    ASSERT_TRUE(
        rig.Frames(60, [&] { return (screen = PlayRig::Level()->itemCollectionScreen.Get()) != nullptr; }));
    EXPECT_FALSE(screen->ActiveSelf()) << "hidden until the tap";
    rig.Frames(30);
    EXPECT_FALSE(PlayRig::Level()->LevelStarted()) << "the level waits for the tap and the choice";
    // The start screen is back after the announcer, with its menu row.
    GameObject* start = PlayRig::Level()->startScreen.Get();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->ActiveInHierarchy());
    EXPECT_NEAR(start->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    ASSERT_TRUE(PlayRig::Level()->startScreenButtons);
    EXPECT_TRUE(PlayRig::Level()->startScreenButtons->ActiveInHierarchy());

    rig.Tap();
    ASSERT_TRUE(screen->ActiveSelf());
    auto* offer = screen->GetComponent<game::ItemSelectionScreen>();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->ItemBoxes().size(), 3u);
    EXPECT_EQ(offer->Box(2)->ConnectedItem()->GUID, "content/items/sword") << "the skin's default weapon";
    const auto bought = offer->Box(0)->ConnectedItem();
    ASSERT_EQ(bought->type, game::ItemObject::Type::Weapon);
    EXPECT_FALSE(bought->isDefaultOrSignatureWeapon);
    // Each box shows its weapon's own picture, so different weapons never look alike.
    for (int i = 0; i < 3; ++i) {
        game::ItemBox* box = offer->Box(i);
        ASSERT_TRUE(box->itemKindIcon);
        EXPECT_EQ(box->itemKindIcon->GetText(), box->ConnectedItem()->icon.Glyph()) << "box " << i;
        EXPECT_FALSE(box->itemKindIcon->GetText().empty()) << "box " << i;
    }
    EXPECT_NE(offer->Box(0)->itemKindIcon->GetText(), offer->Box(2)->itemKindIcon->GetText());
    rig.Frames(20);
    EXPECT_FALSE(PlayRig::Level()->LevelStarted());

    offer->Box(0)->Acquire();
    ASSERT_TRUE(rig.StartLevel());
    EXPECT_EQ(rig.Record().Current().currency, 200 - bought->cost);
    EXPECT_EQ(rig.Record().Current().currentSelectedWeapon, bought->GUID);
    auto* combat = PlayRig::Ninja()->GetComponent<game::PlayerCombat>();
    ASSERT_TRUE(rig.Frames(120, [&] { return combat->WeaponLoaded() && combat->WeaponItem(); }));
    EXPECT_EQ(combat->WeaponItem()->GUID, bought->GUID) << "the ninja fights with the bought weapon";
}

}  // namespace
}  // namespace vantora::play
