#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/support/TempPath.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

struct ErrorCapture {
    std::vector<std::string> lines;
    int id = Log::AddListener([this](Log::Level l, const std::string& line) {
        if (l == Log::Level::Error) lines.push_back(line);
    });
    ~ErrorCapture() { Log::RemoveListener(id); }
    int Mentioning(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

// A catalogue of four sounds: a shipped clip copied in, a file that is not audio, an entry whose
// file is gone, and the same clip under a second address.
struct SoundLibraryTest : ::testing::Test {
    fs::path root = test::TempPath("vantora-sound-library");
    std::unique_ptr<World> world;
    AssetSystem* assets = nullptr;

    void SetUp() override {
        fs::create_directories(root / "sounds");
        fs::copy_file(VANTORA_SOURCE_DIR "/assets/sounds/ui_click.ogg", root / "sounds/click.ogg",
                      fs::copy_options::overwrite_existing);
        std::ofstream(root / "sounds/broken.ogg") << "OggS but not really";
        std::ofstream(root / "catalogue.json") << R"({"assets": [
            {"address": "sounds/click", "kind": "sound", "file": "sounds/click.ogg"},
            {"address": "sounds/broken", "kind": "sound", "file": "sounds/broken.ogg"},
            {"address": "sounds/gone", "kind": "sound", "file": "sounds/gone.ogg"},
            {"address": "sounds/click-again", "kind": "sound", "file": "sounds/click.ogg"}]})";
        world = std::make_unique<World>();
        world->AddSystem<AudioSystem>();
        assets = &world->AddSystem<AssetSystem>(*world, root);
        ASSERT_TRUE(assets->Database().IsOpen());
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(root);
    }
    // A scene object whose authored source names `address`, woken the way a template wakes it.
    AudioSource& Speaker(const std::string& address) {
        GameObject& g = world->CreateGameObjectDeferred("speaker");
        AudioSource& s = g.AddComponent<AudioSource>();
        s.clipAddress = address;
        world->ActivateDeferred(g);
        return s;
    }
};

TEST_F(SoundLibraryTest, EveryAskerOfAnAddressSharesOneClipReadOnce) {
    SoundLibrary& sounds = SoundLibrary::Of(*world);
    EXPECT_EQ(&SoundLibrary::Of(*world), &sounds) << "one library per world";
    const auto first = sounds.Clip(AssetRef{"sounds/click"}, "Guard 'A'", "footstepSounds");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sounds.Clip("sounds/click", "Guard 'B'", "footstepSounds"), first);
    EXPECT_EQ(Speaker("sounds/click").Clip(), first) << "authored sources use the library too";
    const auto list = sounds.Clips({{"sounds/click"}, {""}, {"sounds/click"}}, "Boss", "damageSounds");
    EXPECT_EQ(list, (std::vector<std::shared_ptr<AudioClip>>{first, first}));
    EXPECT_EQ(sounds.FilesRead(), 1u);
    // Another address of the same file is another entry of the catalogue: read once for itself.
    EXPECT_NE(sounds.Clip("sounds/click-again", "Door", "clip"), nullptr);
    EXPECT_EQ(sounds.FilesRead(), 2u);
    EXPECT_EQ(sounds.Clip("", "Door", "clip"), nullptr);
    EXPECT_EQ(sounds.Size(), 2u) << "an empty address is nothing to remember";
}

TEST_F(SoundLibraryTest, ABadSoundIsReportedOnceNamingItsFileAndStaysSilent) {
    ErrorCapture errors;
    SoundLibrary& sounds = SoundLibrary::Of(*world);
    struct Case {
        const char* address;
        const char* named;  // the file or address the report names
    };
    const Case cases[] = {
        {"sounds/broken", "broken.ogg"}, {"sounds/gone", "gone.ogg"}, {"sounds/unknown", "'sounds/unknown'"}};
    for (const Case& c : cases) {
        const std::size_t before = errors.lines.size();
        EXPECT_EQ(sounds.Clip(c.address, "Guard 'A'", "dieSounds"), nullptr) << c.address;
        ASSERT_GT(errors.lines.size(), before) << c.address;
        const std::string& report = errors.lines.back();
        EXPECT_NE(report.find("Guard 'A': field 'dieSounds': "), std::string::npos) << report;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
        const std::size_t reported = errors.lines.size();
        // Other guards, an authored source and a list of sounds ask again: nothing more is said.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds.Clip(c.address, "Guard 'B'", "dieSounds"), nullptr);
        EXPECT_EQ(Speaker(c.address).Clip(), nullptr) << c.address;
        EXPECT_EQ(sounds.Clips({{c.address}, {"sounds/click"}}, "Boss", "damageSounds").size(), 1u)
            << c.address;
        EXPECT_EQ(errors.lines.size(), reported) << c.address << " is reported once";
    }
    EXPECT_EQ(sounds.FilesRead(), 3u) << "broken.ogg, gone.ogg and click.ogg, each tried once";
    // The game goes on: the good sound plays.
    AudioSource& speaker = Speaker("sounds/click");
    speaker.Play();
    EXPECT_TRUE(speaker.IsPlaying());
}

TEST_F(SoundLibraryTest, ClipsOutliveTheLevelThatAskedAndServeTheNextOne) {
    SoundLibrary& sounds = SoundLibrary::Of(*world);
    // A source kept across levels (the game's music) plays a clip the level's objects also use.
    GameObject& keeper = world->CreateGameObject("music");
    world->DontDestroyOnLoad(keeper);
    AudioSource& music = keeper.AddComponent<AudioSource>();
    std::weak_ptr<AudioClip> levelClip;
    {
        AudioSource& a = Speaker("sounds/click");
        AudioSource& b = Speaker("sounds/click");
        ASSERT_EQ(a.Clip(), b.Clip());
        levelClip = a.Clip();
        music.SetClip(a.Clip());
        music.SetLoop(true);
        music.Play();
        a.PlayOneShot(a.Clip());
    }
    world->DestroySceneObjects();
    world->Step(0.02f);
    ASSERT_EQ(world->FindObjectsOfType<AudioSource>().size(), 1u) << "only the music is left";
    EXPECT_TRUE(music.IsPlaying());
    ASSERT_FALSE(levelClip.expired()) << "the library keeps the clip for the next level";
    AudioSource& next = Speaker("sounds/click");
    EXPECT_EQ(next.Clip(), levelClip.lock());
    EXPECT_EQ(sounds.FilesRead(), 1u);
    // A fresh world (a test's own, or a restarted game) starts with an empty library.
    world.reset();
    EXPECT_TRUE(levelClip.expired()) << "the library goes with its world";
}

}  // namespace
}  // namespace vantora
