#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

class AudioMixer;

// An output of a mixer that sources route to; its gain is the master's times its own.
class AudioMixerGroup {
  public:
    // Master, music or sound effects.
    enum class Kind { Master = 0, Music = 1, Sfx = 2 };

    const std::string& Name() const { return name; }
    Kind GetKind() const { return kind; }
    AudioMixer& Mixer() const { return *mixer; }
    // Linear gain of everything routed here.
    float Gain() const;

  private:
    friend class AudioMixer;
    AudioMixer* mixer = nullptr;
    Kind kind = Kind::Master;
    std::string name;
};

// The game's mixer: three exposed volumes in decibels, "masterVolume", "musicVolume" and
// "sfxVolume" (0 dB = full, -80 dB and below = silent), and one output group per volume.
// Create it through Create() so groups can be shared with the sources routed to them.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    static constexpr float kSilentDecibels = -80.0f;
    static constexpr float kLoudestDecibels = 20.0f;  // volumes are clamped to [-80, +20] dB

    static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer");

    const std::string& Name() const { return name; }
    // Sets an exposed volume; false (and a logged warning naming the mixer and parameter) when there
    // is no such parameter. Non-finite values are refused the same way.
    bool SetFloat(std::string_view parameter, float decibels);
    // The exposed volume's value, or nothing for an unknown name.
    std::optional<float> GetFloat(std::string_view parameter) const;
    // Shares one of the groups ("Master", "Music", "SFX"), keeping the mixer alive.
    std::shared_ptr<AudioMixerGroup> Group(AudioMixerGroup::Kind kind);
    // A group by its name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view groupName);
    // Linear gain of a group: master times the group's own volume.
    float GroupGain(AudioMixerGroup::Kind kind) const;

    // 10^(dB/20), and 0 at or below -80 dB.
    static float DecibelsToGain(float decibels);

  private:
    explicit AudioMixer(std::string name);

    std::string name;
    std::array<float, 3> decibels{0.0f, 0.0f, 0.0f};  // by AudioMixerGroup::Kind
    std::array<AudioMixerGroup, 3> groups;
};

}  // namespace vantora
