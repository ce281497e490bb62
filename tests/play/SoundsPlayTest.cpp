// A mansion level with several guards (w3-7) started, retried and played again: every sound the
// level's objects name comes from the world's one library, each file is read once, and the retry
// reads none again and reports nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/opponents/Enemy.h"
#include "game/player/PlayerController.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class SoundsPlay : public PlayTest {};

TEST_F(SoundsPlay, ARetriedLevelTakesEverySoundFromTheLibraryWithoutReadingAgain) {
    std::vector<std::string> errors;
    const int listener = Log::AddListener([&](Log::Level l, const std::string& line) {
        if (l == Log::Level::Error) errors.push_back(line);
    });
    PlayRig rig("levels/w3-7");
    ASSERT_TRUE(rig.StartLevel());
    const std::size_t guards = rig.GetWorld().FindObjectsOfType<Enemy>().size();
    EXPECT_GE(guards, 2u) << "guards of one template ask for the same sounds";
    SoundLibrary& sounds = SoundLibrary::Of(rig.GetWorld());
    const std::size_t read = sounds.FilesRead();
    EXPECT_GT(read, 10u) << "the ninja, the guards, the level and its screens name their sounds";
    // The ninja's clips are the library's own.
    const std::vector<std::shared_ptr<AudioClip>> steps = PlayRig::Ninja()->footstepSounds;
    ASSERT_EQ(steps.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(steps[i], sounds.Clip("sounds/footstep_" + std::to_string(i + 1), "test", "footstep"));

    std::weak_ptr<Object> firstLevel = PlayRig::Level()->weak_from_this();
    rig.gameManager->RestartCurrentLevel();
    ASSERT_TRUE(rig.Frames(900, [&] {
        return firstLevel.expired() && PlayRig::Level() && PlayRig::Level()->LevelStarted() &&
               PlayRig::Ninja();
    })) << "the retried level starts";
    EXPECT_EQ(rig.GetWorld().FindObjectsOfType<Enemy>().size(), guards);
    EXPECT_EQ(PlayRig::Ninja()->footstepSounds, steps) << "the new ninja gets the same clips";
    EXPECT_EQ(sounds.FilesRead(), read) << "no sound file is read again";
    rig.Frames(120);
    Log::RemoveListener(listener);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
