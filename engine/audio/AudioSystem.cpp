/*
 * Plays sounds in a fixed pool of slots, where a slot's index is also its mixer channel.
 * StartVoice fills a slot, EndOfFrame ages it by game time, and Release empties it, whether the
 * sound ended, was stopped or had to make room. The pool alone decides what is playing; the mixer
 * only follows, and its calls are skipped without a device. Voices keep a plain pointer to their
 * owner, which EndOfFrame reads for the volume, so an owner must stop its voices, one-shots
 * included, before it goes away.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"

namespace vantora {

namespace {
AudioSystem* current = nullptr;
}  // namespace

// SDL_mixer with one mixing channel per voice.
struct AudioSystem::SdlDevice {
    static std::unique_ptr<SdlDevice> Open() {
        // SIGTERM and SIGINT keep their default (or the game's own) handling; see Window.cpp.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "), sound is off");
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + "), sound is off");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // SDL_mixer opens with 8 channels, so without this call slots 8 to 31 would have no
        // channel to play on.
        Mix_AllocateChannels(kMaxVoices);
        return std::make_unique<SdlDevice>();
    }
    ~SdlDevice() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Maps a gain to the mixer's 0 to 128 scale: 0.5 gives 64, and anything above 1 stays at 128.
    static int Volume(float gain) {
        return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
};

AudioSystem::AudioSystem(Device kind) {
    if (kind == Device::Sdl) device = SdlDevice::Open();
    current = this;
}

AudioSystem::~AudioSystem() {
    // Voices go before the device, because Release halts channels and needs the mixer still open.
    for (int i = 0; i < kMaxVoices; ++i) Release(i);
    device.reset();
    if (current == this) current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current;
}

void AudioSystem::Release(int index) {
    Voice& v = voices[static_cast<std::size_t>(index)];
    if (!v.active) return;
    // The channel must stop reading samples before the reset below drops what may be the last
    // reference to the clip.
    if (device) Mix_HaltChannel(index);
    v = Voice{};
}

bool AudioSystem::StartVoice(const AudioSource& owner, std::shared_ptr<AudioClip> clip, bool loop,
                             float volumeScale, bool oneShot) {
    if (!clip) return false;
    int slot = -1;
    for (int i = 0; i < kMaxVoices && slot < 0; ++i)
        if (!voices[static_cast<std::size_t>(i)].active) slot = i;
    // With no free slot, the one-shot with the lowest serial gives way. If a main clip has serial
    // 4 and one-shots have 7 and 9, the voice with 7 is cut; main clips are never taken.
    if (slot < 0) {
        std::uint64_t oldest = UINT64_MAX;
        for (int i = 0; i < kMaxVoices; ++i) {
            const Voice& v = voices[static_cast<std::size_t>(i)];
            if (v.oneShot && v.serial < oldest) {
                oldest = v.serial;
                slot = i;
            }
        }
        if (slot < 0) {
            Log::Warning("audio: all " + std::to_string(kMaxVoices) + " voices are busy; '" + clip->Name() +
                         "' is dropped");
            return false;
        }
        Release(slot);
    }
    Voice& v = voices[static_cast<std::size_t>(slot)];
    v.owner = &owner;
    v.clip = std::move(clip);
    v.elapsed = 0.0f;
    v.volumeScale = volumeScale;
    v.serial = nextSerial++;
    v.loop = loop;
    v.oneShot = oneShot;
    v.active = true;
    if (device) {
        // A clip without device samples still holds its slot and runs its time, just silently.
        if (auto* chunk = static_cast<Mix_Chunk*>(v.clip->DeviceSamples())) {
            // Set before playing, since the channel keeps the volume of its previous voice.
            Mix_Volume(slot, SdlDevice::Volume(owner.EffectiveGain() * volumeScale));
            Mix_PlayChannel(slot, chunk, loop ? -1 : 0);
        }
    }
    return true;
}

void AudioSystem::StopVoices(const AudioSource& owner, bool oneShotsToo) {
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices[static_cast<std::size_t>(i)];
        if (v.active && v.owner == &owner && (oneShotsToo || !v.oneShot)) Release(i);
    }
}

bool AudioSystem::IsPlaying(const AudioSource& owner) const {
    return std::any_of(voices.begin(), voices.end(),
                       [&](const Voice& v) { return v.active && v.owner == &owner; });
}

int AudioSystem::ActiveVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.active; }));
}

void AudioSystem::EndOfFrame() {
    const float dt = Time::DeltaTime();
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices[static_cast<std::size_t>(i)];
        if (!v.active) continue;
        v.elapsed += dt;
        const float length = v.clip->Length();
        // Frame times do not add up exactly; a voice within a tenth of a millisecond of its end is done.
        if (v.elapsed >= length - 1e-4f) {
            if (!v.loop || length <= 0.0f) {
                Release(i);
                continue;
            }
            // Keeps the overshoot, so a 2 s loop at 2.03 s goes on from 0.03 s and stays in step
            // with game time.
            v.elapsed = std::fmod(v.elapsed, length);
        }
        if (device) Mix_Volume(i, SdlDevice::Volume(v.owner->EffectiveGain() * v.volumeScale));
    }
}

}  // namespace vantora
