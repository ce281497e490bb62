// The photo booth: a melee skin strikes 2 s after it is armed and then every 1.1 s, again and
// again; a ranged skin only holds its weapon; switching the booth off stops it and frees the model.
#include "engine/animation/Animator.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/PlayerVisualsReferencer.h"
#include "tests/game/skins/SkinsFixture.h"

namespace vantora::game::testing {
namespace {

class PhotoBoothTest : public SkinsTest {
  protected:
    PhotoBooth* booth = nullptr;
    void SetUp() override {
        SkinsTest::SetUp();
        booth = &world->CreateGameObject("Booth").AddComponent<PhotoBooth>();
    }
    Animator* ModelAnimator() const {
        auto* v =
            booth->currentModel ? booth->currentModel->GetComponent<PlayerVisualsReferencer>() : nullptr;
        return v ? v->myAnimator.Get() : nullptr;
    }
};

TEST_F(PhotoBoothTest, MeleeSkinStrikesAgainAndAgain) {
    booth->SetModelAttack(*Skin("ninja"));  // katana
    // The model, then its weapon, arrive over a few frames; the clock starts once it is armed.
    for (int i = 0; i < 20 && !booth->currentWeapon; ++i) Frames(1);
    ASSERT_TRUE(booth->currentModel);
    EXPECT_EQ(booth->currentModel->Layer(), PhotoBooth::PhotoLayer());
    ASSERT_TRUE(booth->currentWeapon);
    EXPECT_EQ(booth->currentWeapon->GetTransform().Parent()->GetGameObject().Name(), "Hand.R");
    Animator* a = ModelAnimator();
    ASSERT_NE(a, nullptr);

    Seconds(1.9f);
    EXPECT_EQ(booth->Strikes(), 0) << "no strike in the first 2 s";
    Seconds(0.2f);
    EXPECT_EQ(booth->Strikes(), 1);
    // Strikes about 2, 3.1, 4.2, 5.3, 6.4 s after arming (each wait ends on a frame); "Attack" is up
    // for 0.1 s of each.
    int raised = 0;
    bool was = a->GetBool(PhotoBooth::s_attack);
    for (int i = 0; i < static_cast<int>(4.6f / 0.02f); ++i) {
        Frames(1);
        const bool now = a->GetBool(PhotoBooth::s_attack);
        raised += now && !was;
        was = now;
    }
    EXPECT_EQ(booth->Strikes(), 5);
    EXPECT_EQ(raised, 4);

    booth->GetGameObject().SetActive(false);
    Frames(2);
    EXPECT_FALSE(booth->currentModel) << "switching off releases the model";
    EXPECT_FALSE(booth->Attacking());
}

TEST_F(PhotoBoothTest, RangedSkinOnlyHoldsItsWeaponAndMenuPoseHoldsNone) {
    booth->SetModelAttack(*Skin("gunslinger"));  // pistol
    for (int i = 0; i < 20 && !booth->currentWeapon; ++i) Frames(1);
    ASSERT_TRUE(booth->currentWeapon);
    Seconds(5);
    EXPECT_EQ(booth->Strikes(), 0);
    EXPECT_FALSE(booth->Attacking());

    booth->SetModel(*Skin("ronin"));
    Frames(3);
    ASSERT_TRUE(booth->currentModel);
    EXPECT_EQ(booth->currentModel->Name(), "RoninModel");
    EXPECT_FALSE(booth->currentWeapon);
    ASSERT_NE(ModelAnimator(), nullptr);
    EXPECT_TRUE(ModelAnimator()->GetBool(PhotoBooth::s_menu));
}

TEST_F(PhotoBoothTest, OnlyTheNewestOfQuickSwitchesStays) {
    booth->SetModel(*Skin("ronin"));
    booth->SetModel(*Skin("phantom"));  // before the first arrives
    Frames(4);
    ASSERT_TRUE(booth->currentModel);
    EXPECT_EQ(booth->currentModel->Name(), "PhantomModel");
    int models = 0;
    for (Transform* c : booth->GetTransform().Children()) models += !c->GetGameObject().IsDestroyed();
    EXPECT_EQ(models, 1) << "the overtaken preview is released, not left standing";
}

}  // namespace
}  // namespace vantora::game::testing
