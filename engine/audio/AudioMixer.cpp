/*
 * Keeps three volumes in decibels and turns them into linear gains each time one is asked for, so
 * a change takes effect at the next query. Parameter names, group names, stored values and groups
 * are parallel arrays indexed by group kind. Groups live inside the mixer and call back into it,
 * so they are handed out as pointers that share its ownership.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace vantora {

namespace {

// Order must match AudioMixerGroup::Kind, since an index found here selects the stored volume:
// "musicVolume" is 1, as is Kind::Music.
constexpr std::array<std::string_view, 3> kParameters{"masterVolume", "musicVolume", "sfxVolume"};
constexpr std::array<std::string_view, 3> kGroupNames{"Master", "Music", "SFX"};

int ParameterIndex(std::string_view parameter) {
    for (std::size_t i = 0; i < kParameters.size(); ++i)
        if (kParameters[i] == parameter) return static_cast<int>(i);
    return -1;
}

}  // namespace

float AudioMixerGroup::Gain() const {
    return mixer->GroupGain(kind);
}

AudioMixer::AudioMixer(std::string mixerName) : name(std::move(mixerName)) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].mixer = this;
        groups[i].kind = static_cast<AudioMixerGroup::Kind>(i);
        groups[i].name = std::string(kGroupNames[i]);
    }
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    const int index = ParameterIndex(parameter);
    if (index < 0) {
        Log::Warning("audio: mixer '" + name + "' has no exposed parameter '" + std::string(parameter) + "'");
        return false;
    }
    // Tested before the clamp, which would let NaN through.
    if (!std::isfinite(value)) {
        Log::Warning("audio: mixer '" + name + "' parameter '" + std::string(parameter) +
                     "' refused a non-finite value");
        return false;
    }
    decibels[static_cast<std::size_t>(index)] = std::clamp(value, kSilentDecibels, kLoudestDecibels);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    const int index = ParameterIndex(parameter);
    if (index < 0) return std::nullopt;
    return decibels[static_cast<std::size_t>(index)];
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Group(AudioMixerGroup::Kind kind) {
    // The aliasing constructor points at the group but counts references to the mixer.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), &groups[static_cast<std::size_t>(kind)]);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view groupName) {
    for (AudioMixerGroup& g : groups)
        if (g.name == groupName) return Group(g.kind);
    return nullptr;
}

float AudioMixer::GroupGain(AudioMixerGroup::Kind kind) const {
    const float master = DecibelsToGain(decibels[0]);
    // Without this case the master volume would be applied twice to its own group.
    if (kind == AudioMixerGroup::Kind::Master) return master;
    return master * DecibelsToGain(decibels[static_cast<std::size_t>(kind)]);
}

float AudioMixer::DecibelsToGain(float value) {
    if (value <= kSilentDecibels) return 0.0f;
    // -20 dB gives 0.1, 0 dB gives 1 and +20 dB gives 10.
    return std::pow(10.0f, value / 20.0f);
}

}  // namespace vantora
