/*
 * Checks the sound files in the source tree and plays two of them through the SDL output path. The
 * first test loads each sound in a table, compares its name, format and length with what is
 * expected, then limits the size of the folder. The second opens a device on SDL's dummy driver,
 * routes a source through a mixer group and steps the world until both sounds have run out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// VANTORA_SOURCE_DIR must be defined as a string literal when this is compiled. The trailing slash
// matters, since file names are appended directly.
const std::string kSounds = std::string(VANTORA_SOURCE_DIR) + "/assets/sounds/";

TEST(ShippedSounds, EverySoundLoadsWithItsLength) {
    struct Expect {
        const char* name;
        float minLength, maxLength;
    };
    const Expect expected[] = {
        {"footstep_1", 0.05f, 0.3f},  {"sword_swing", 0.1f, 0.5f},   {"heavy_strike", 0.2f, 1.0f},
        {"pistol_shot", 0.1f, 0.6f},  {"rifle_shot", 0.1f, 0.8f},    {"shotgun_shot", 0.2f, 1.0f},
        {"impact_wall", 0.05f, 0.4f}, {"impact_flesh", 0.05f, 0.4f}, {"explosion", 0.8f, 3.0f},
        {"coin_pickup", 0.1f, 0.6f},  {"key_pickup", 0.2f, 0.8f},    {"door_open", 0.5f, 2.0f},
        {"laser_buzz", 0.5f, 2.0f},   {"alarm_siren", 1.0f, 4.0f},   {"bell_ring", 1.0f, 3.0f},
        {"ui_click", 0.01f, 0.2f},    {"ui_error", 0.1f, 0.6f},      {"level_win", 0.3f, 3.0f},
        {"level_lose", 0.3f, 3.0f},   {"music_level", 8.0f, 16.0f},  {"music_menu", 8.0f, 16.0f},
    };
    for (const Expect& e : expected) {
        auto clip = AudioClip::Load(kSounds + e.name + ".ogg");
        // An assertion rather than an expectation, because the lines below dereference the clip.
        ASSERT_NE(clip, nullptr) << e.name;
        EXPECT_EQ(clip->Name(), e.name);
        EXPECT_EQ(clip->Frequency(), 22050) << e.name;
        EXPECT_EQ(clip->Channels(), 1) << e.name;
        EXPECT_GE(clip->Length(), e.minLength) << e.name;
        EXPECT_LE(clip->Length(), e.maxLength) << e.name;
    }
    std::uintmax_t total = 0;
    // Counts what lies directly in the folder, listed in the table or not, against a budget of 3
    // MiB (3145728 bytes).
    for (const auto& f : std::filesystem::directory_iterator(kSounds)) total += f.file_size();
    EXPECT_LT(total, 3u * 1024 * 1024);
}

// The real device path, on SDL's dummy audio driver (no sound card needed): decoding and mixing calls
// run, and what the game sees matches the null device.
TEST(ShippedSounds, PlayOnTheSdlDeviceWithTheDummyDriver) {
    // Must be set before the audio system opens its device; the last argument replaces a value
    // already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    AudioSystem& audio = world.AddSystem<AudioSystem>(AudioSystem::Device::Sdl);
    ASSERT_TRUE(audio.HasOutputDevice());
    auto& source = world.CreateGameObject("speaker").AddComponent<AudioSource>();
    source.SetClip(AudioClip::Load(kSounds + "ui_click.ogg"));
    ASSERT_NE(source.Clip(), nullptr);
    EXPECT_NE(source.Clip()->DeviceSamples(), nullptr);  // decoded at load, the device being open
    auto mixer = AudioMixer::Create();
    source.SetOutputAudioMixerGroup(mixer->Group(AudioMixerGroup::Kind::Sfx));
    source.Play();
    source.PlayOneShot(AudioClip::Load(kSounds + "coin_pickup.ogg"));
    EXPECT_TRUE(source.IsPlaying());
    // Silencing the group must not end its sounds: the source still counts as playing for their
    // full length.
    mixer->SetFloat("sfxVolume", -80.0f);
    int frames = 0;
    while (source.IsPlaying() && frames < 100) {
        world.Step(0.02f);
        ++frames;
    }
    // 0.29 / 0.02 is 14.5, so the sound ends during the 15th step. The click, at most 0.2 s by the
    // table above, is over sooner.
    EXPECT_EQ(frames, 15);  // the coin's 0.29 s at 20 ms a frame
}

}  // namespace
}  // namespace vantora
