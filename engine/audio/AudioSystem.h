#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/System.h"

namespace vantora {

class AudioSource;

// Owns the playing voices and the output device. Voices are timed on game time for every device, so
// what the game sees (IsPlaying) is the same with the null device of headless runs and tests as with
// the SDL_mixer device that is heard.
class AudioSystem : public System {
  public:
    enum class Device { Null, Sdl };
    static constexpr int kMaxVoices = 32;

    // The SDL device falls back to the null device (with a warning) when it cannot open.
    explicit AudioSystem(Device device = Device::Null);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The newest live system, or null.
    static AudioSystem* Current();
    // Sound is heard (the SDL device opened).
    bool HasOutputDevice() const { return device != nullptr; }

    // Starts a voice for `owner`; with the pool full the oldest one-shot makes room. False when nothing
    // could be started.
    bool StartVoice(const AudioSource& owner, std::shared_ptr<AudioClip> clip, bool loop, float volumeScale,
                    bool oneShot);
    // Stops the owner's voices: its main clip, and its one-shots too when asked.
    void StopVoices(const AudioSource& owner, bool oneShotsToo);
    bool IsPlaying(const AudioSource& owner) const;
    int ActiveVoiceCount() const;

    // Advances the voices by this frame's game time and applies current volumes.
    void EndOfFrame() override;

  private:
    struct Voice {
        const AudioSource* owner = nullptr;
        std::shared_ptr<AudioClip> clip;
        float elapsed = 0.0f;
        float volumeScale = 1.0f;
        std::uint64_t serial = 0;  // start order, to find the oldest
        bool loop = false;
        bool oneShot = false;
        bool active = false;
    };
    struct SdlDevice;

    void Release(int index);

    std::array<Voice, kMaxVoices> voices{};
    std::uint64_t nextSerial = 1;
    std::unique_ptr<SdlDevice> device;
};

}  // namespace vantora
