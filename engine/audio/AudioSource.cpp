/*
 * Turns play and stop requests on a component into voices of the current AudioSystem, keeping only
 * the settings itself. Without a current system, valid requests do nothing and IsPlaying is false.
 * Waking fills in the clip and group from their authored names, so it has to come before enabling,
 * which may start the clip; disabling and destruction stop the source's voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace vantora {

AudioSource::~AudioSource() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->StopVoices(*this, true);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("audio: AudioSource on '" + GetGameObject().Name() + "' has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio: AudioSource on '" + GetGameObject().Name() + "' is disabled and cannot play '" +
                     clip->Name() + "'");
        return;
    }
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    // False spares the one-shots. Stopping has to come first, or it would end the voice started
    // next.
    audio->StopVoices(*this, false);
    audio->StartVoice(*this, clip, loop, 1.0f, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("audio: PlayOneShot on '" + GetGameObject().Name() + "' was given no clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio: AudioSource on '" + GetGameObject().Name() + "' is disabled and cannot play '" +
                     oneShot->Name() + "'");
        return;
    }
    if (AudioSystem* audio = AudioSystem::Current())
        audio->StartVoice(*this, std::move(oneShot), false, volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->StopVoices(*this, true);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* audio = AudioSystem::Current();
    return audio && audio->IsPlaying(*this);
}

float AudioSource::EffectiveGain() const {
    return volume * (outputGroup ? outputGroup->Gain() : 1.0f);
}

namespace {
std::shared_ptr<AudioMixer>& DefaultMixer() {
    // Starts empty and holds a share of the mixer until it is replaced or the program ends.
    static std::shared_ptr<AudioMixer> mixer;
    return mixer;
}
}  // namespace

void AudioSource::SetDefaultMixer(std::shared_ptr<AudioMixer> mixer) {
    DefaultMixer() = std::move(mixer);
}

void AudioSource::Awake() {
    // A clip set in code wins over the authored address.
    if (!clip && !clipAddress.empty())
        clip = SoundLibrary::Of(GetWorld())
                   .Clip(clipAddress, "AudioSource on '" + GetGameObject().Name() + "'", "clipAddress");
    // The name is looked up only here, so a default mixer set later does not route a source
    // already awake.
    if (!outputGroup && !outputGroupName.empty() && DefaultMixer())
        outputGroup = DefaultMixer()->FindGroup(outputGroupName);
}

void AudioSource::OnEnable() {
    // Runs on each enable, not just the first. Testing clip avoids Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace vantora
