/*
 * Tests audio sources and clips without a sound card. The fixture's world owns the audio system
 * and one speaker object; tests start sounds on the source, step the world by 20 ms and then look
 * at whether it plays, how many voices are active and what gain results. Playback advances with
 * the world's game time, so frame counts can be worked out from clip lengths. The clip test stands
 * apart from the fixture and loads real files that it writes to the temp folder and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// A world with the null audio device, stepped at a fixed 20 ms.
struct AudioFixture : ::testing::Test {
    // Members are initialized in declaration order, so the world must stay first: the two
    // references below point at objects it owns. The audio system is added before the source
    // exists.
    World world;
    AudioSystem& audio = world.AddSystem<AudioSystem>();
    AudioSource& source = world.CreateGameObject("speaker").AddComponent<AudioSource>();

    // Frames stepped until the source stops playing (limit 1000).
    int FramesUntilSilent() {
        int frames = 0;
        // The limit turns a source that never ends into a wrong count instead of a hanging test.
        while (source.IsPlaying() && frames < 1000) {
            world.Step(0.02f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioFixture, PlaysForTheClipLengthOnGameTime) {
    source.SetClip(AudioClip::CreateSilent("beep", 0.1f));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // 0.1 s of clip at 0.02 s a step is 5 frames. At half time scale each step advances 0.01 s,
    // hence 10 below.
    EXPECT_EQ(FramesUntilSilent(), 5);

    // At half speed the same clip lasts twice as many frames.
    world.GetTime().timeScale = 0.5f;
    source.Play();
    EXPECT_EQ(FramesUntilSilent(), 10);
}

TEST_F(AudioFixture, LoopPlaysUntilStopped) {
    source.SetClip(AudioClip::CreateSilent("siren", 0.1f));
    source.SetLoop(true);
    source.Play();
    // 50 steps are one second, ten times the clip's length, so only looping can keep it playing.
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.ActiveVoiceCount(), 0);
}

TEST_F(AudioFixture, OneShotsOverlapAndPlayRestartsTheMainClip) {
    source.SetClip(AudioClip::CreateSilent("music", 1.0f));
    source.Play();
    source.PlayOneShot(AudioClip::CreateSilent("shot", 0.04f), 0.5f);
    source.PlayOneShot(AudioClip::CreateSilent("shot", 0.04f));
    // One main voice plus two one-shots. The 0.04 s shots are used up by the two steps that
    // follow.
    EXPECT_EQ(audio.ActiveVoiceCount(), 3);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(audio.ActiveVoiceCount(), 1);  // the one-shots ended, the main clip plays on
    source.Play();                           // a restart replaces the main voice, it does not add one
    EXPECT_EQ(audio.ActiveVoiceCount(), 1);
    source.PlayOneShot(nullptr);  // refused with a warning
    EXPECT_EQ(audio.ActiveVoiceCount(), 1);
}

TEST_F(AudioFixture, DisablingStopsAndDisabledSourcesDoNotPlay) {
    source.SetClip(AudioClip::CreateSilent("hum", 1.0f));
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetPlayOnAwake(true);
    source.SetEnabled(true);  // play-on-awake starts it when enabled
    EXPECT_TRUE(source.IsPlaying());
    world.Destroy(source.GetGameObject());
    // The voice count is read only after a step has followed the Destroy call.
    world.Step(0.02f);
    EXPECT_EQ(audio.ActiveVoiceCount(), 0);
}

TEST_F(AudioFixture, GainFollowsVolumeAndMixerGroup) {
    auto mixer = AudioMixer::Create();
    source.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(source.EffectiveGain(), 0.5f);  // unrouted
    source.SetOutputAudioMixerGroup(mixer->Group(AudioMixerGroup::Kind::Music));
    mixer->SetFloat("masterVolume", -6.0f);
    mixer->SetFloat("musicVolume", -6.0f);
    // The two -6 dB volumes add to -12 dB, a gain of 0.25119, which the source's own 0.5 halves to
    // about 0.1256.
    EXPECT_NEAR(source.EffectiveGain(), 0.5f * 0.25119f, 1e-4f);
    mixer->SetFloat("musicVolume", -80.0f);
    EXPECT_EQ(source.EffectiveGain(), 0.0f);
    // Volume is capped at 1, so a source cannot amplify its clip.
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
}

TEST_F(AudioFixture, FullPoolDropsTheOldestOneShot) {
    auto longClip = AudioClip::CreateSilent("long", 10.0f);
    // Three more than the pool holds. The clips last 10 s and the world is not stepped, so no
    // voice ends by itself and the extra ones can only fit by replacing others.
    for (int i = 0; i < AudioSystem::kMaxVoices + 3; ++i) source.PlayOneShot(longClip);
    EXPECT_EQ(audio.ActiveVoiceCount(), AudioSystem::kMaxVoices);
    EXPECT_TRUE(source.IsPlaying());
}

// Writes a mono 16-bit WAV of `frames` samples at `rate`.
void WriteWav(const std::string& path, int rate, int frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<std::uint32_t>(frames * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the whole header is 44 bytes, so 36 plus the
    // samples remain.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample. The order and widths are fixed by the WAV format.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (int i = 0; i < frames; ++i) u16(0);
}

TEST(AudioClip, LoadsLengthFromFilesAndNamesBadOnes) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string wav = (dir / "vantora_clip_test.wav").string();
    // 11025 samples at 22050 per second last exactly 0.5 s.
    WriteWav(wav, 22050, 11025);
    auto clip = AudioClip::Load(wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "vantora_clip_test");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Frequency(), 22050);

    const std::string bad = (dir / "vantora_clip_bad.wav").string();
    std::ofstream(bad) << "hello, not audio";
    // An existing file that cannot be decoded and a missing file give the same result, a null
    // clip.
    EXPECT_EQ(AudioClip::Load(bad), nullptr);
    EXPECT_EQ(AudioClip::Load((dir / "vantora_clip_missing.ogg").string()), nullptr);
    std::filesystem::remove(wav);
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace vantora
