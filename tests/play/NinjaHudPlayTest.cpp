// The shipped ninja's floating health bar and key icon on the key level (w1-3): a hit shows the
// bar with the health left; the key shows the icon, the door takes it with the unlock sound
// through the level's own source, and the icon swells and goes.
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/flow/LevelController.h"
#include "game/mechanisms/Door.h"
#include "game/player/KeyDisplay.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class NinjaHudPlay : public PlayTest {};

TEST_F(NinjaHudPlay, TheHealthBarShowsAHitAndTheKeyIconUnlocksTheDoor) {
    PlayRig rig("levels/w1-3");
    ASSERT_TRUE(rig.StartLevel());
    PlayerController* ninja = PlayRig::Ninja();
    ASSERT_TRUE(ninja->healthbarCanvas && ninja->healthbarFill && ninja->armorFill && ninja->keyDisplay)
        << "the ninja template wires its bar and icon";
    EXPECT_FALSE(ninja->healthbarCanvas->ActiveSelf());
    EXPECT_FALSE(ninja->keyDisplay->ActiveSelf());

    ninja->Damage(25, ninja->Position() + Vector3{1, 0, 0}, 0, false);
    rig.Frames(1);
    EXPECT_TRUE(ninja->healthbarCanvas->ActiveInHierarchy());
    EXPECT_NEAR(ninja->healthbarFill->fillAmount, 0.75f, 1e-3f);

    ninja->SetHasKey(true);
    EXPECT_TRUE(ninja->keyDisplay->ActiveInHierarchy());
    Door* door = rig.GetWorld().FindObjectOfType<Door>();
    ASSERT_NE(door, nullptr);
    AudioSource* levelSound = PlayRig::Level()->soundAudioSource.Get();
    ASSERT_NE(levelSound, nullptr);
    levelSound->Stop();  // the start's own sounds are done with
    // Two metres before the door, on the side away from the exit (read from the map).
    const Transform& doorway = door->GetTransform();
    GameObject* exit = rig.GetWorld().Find("Exit");
    ASSERT_NE(exit, nullptr);
    const float away =
        glm::dot(exit->GetTransform().Position() - doorway.Position(), doorway.Forward()) > 0 ? -1.0f : 1.0f;
    const Vector3 near = doorway.Position() + doorway.Forward() * (2.0f * away);
    ninja->GetComponent<Rigidbody>()->SetPosition({near.x, ninja->Position().y, near.z});
    ASSERT_TRUE(rig.Frames(60, [&] { return door->isOpen; }));
    EXPECT_TRUE(levelSound->IsPlaying()) << "the unlock sound plays through the level's source";
    rig.Frames(10);
    EXPECT_GT(ninja->keyDisplay->GetTransform().LocalScale().x, 1.05f) << "the icon swells as it unlocks";
    rig.Frames(40);
    EXPECT_FALSE(ninja->keyDisplay->ActiveSelf()) << "the icon goes after its unlock";
}

}  // namespace
