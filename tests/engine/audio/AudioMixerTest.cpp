/*
 * Checks how decibel volumes on a mixer turn into linear gains, and how names and group handles
 * behave. Each test makes its own mixer, sets volumes by parameter name and reads back either the
 * parameter or a group's gain. The parameterized test runs one body over a table of settings and
 * reaches the three groups in three ways: by kind on the mixer, through a group handle, and by
 * display name.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"

namespace vantora {
namespace {

struct GainCase {
    float master, music, sfx;
    float masterGain, musicGain, sfxGain;
};

class MixerGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGains, GroupsCombineMasterAndOwnVolume) {
    const GainCase& c = GetParam();
    auto mixer = AudioMixer::Create();
    ASSERT_TRUE(mixer->SetFloat("masterVolume", c.master));
    ASSERT_TRUE(mixer->SetFloat("musicVolume", c.music));
    ASSERT_TRUE(mixer->SetFloat("sfxVolume", c.sfx));
    EXPECT_NEAR(mixer->GroupGain(AudioMixerGroup::Kind::Master), c.masterGain, 1e-4f);
    EXPECT_NEAR(mixer->Group(AudioMixerGroup::Kind::Music)->Gain(), c.musicGain, 1e-4f);
    EXPECT_NEAR(mixer->FindGroup("SFX")->Gain(), c.sfxGain, 1e-4f);
}

// Gain is 10^(dB/20), and a group's own dB is added to the master's first. With -6 and -6, music
// is at -12 dB, so 10^(-0.6) = 0.25119, while effects at 0 dB keep the master's 0.50119.
INSTANTIATE_TEST_SUITE_P(Decibels, MixerGains,
                         ::testing::Values(GainCase{0, 0, 0, 1, 1, 1},    // all on
                                           GainCase{-80, 0, 0, 0, 0, 0},  // master off silences all
                                           GainCase{0, -80, 0, 1, 0, 1},  // music off only
                                           GainCase{0, 0, -80, 1, 1, 0},  // effects off only
                                           GainCase{-6, -6, 0, 0.50119f, 0.25119f, 0.50119f},  // dB add up
                                           GainCase{-20, -40, -79.9f, 0.1f, 0.001f, 1.0116e-5f},
                                           GainCase{0, -200, 0, 1, 0, 1},  // below -80 is silent
                                           GainCase{6, 0, 0, 1.99526f, 1.99526f, 1.99526f}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(AudioMixer, ExposedParametersByName) {
    auto mixer = AudioMixer::Create("Level");
    EXPECT_EQ(mixer->GetFloat("masterVolume"), 0.0f);
    EXPECT_TRUE(mixer->SetFloat("sfxVolume", -80.0f));
    EXPECT_EQ(mixer->GetFloat("sfxVolume"), -80.0f);
    EXPECT_TRUE(mixer->SetFloat("musicVolume", 50.0f));  // clamped to the mixer's +20 dB ceiling
    EXPECT_EQ(mixer->GetFloat("musicVolume"), 20.0f);
    EXPECT_FALSE(mixer->SetFloat("MasterVolume", -10.0f));  // names are exact
    EXPECT_FALSE(mixer->GetFloat("volume").has_value());
    // The refused write to the wrongly cased name must leave the real parameter at its default.
    EXPECT_EQ(mixer->GetFloat("masterVolume"), 0.0f);
    EXPECT_EQ(mixer->FindGroup("Voices"), nullptr);
}

TEST(AudioMixer, GroupKeepsItsMixerAlive) {
    std::shared_ptr<AudioMixerGroup> music;
    {
        auto mixer = AudioMixer::Create();
        mixer->SetFloat("musicVolume", -80.0f);
        music = mixer->Group(AudioMixerGroup::Kind::Music);
    }
    // The local mixer pointer is gone here, yet the group still answers from its settings. The
    // gain is compared exactly: -80 dB gives a true zero, not the 0.0001 the formula would yield.
    EXPECT_EQ(music->Gain(), 0.0f);
    EXPECT_EQ(music->Name(), "Music");
}

}  // namespace
}  // namespace vantora
