#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace vantora {

// Plays clips on its object: one main clip (Play, looping if asked) and any number of overlapping
// one-shots. Its loudness is volume x one-shot scale x the gain of the mixer group it routes to
// (unrouted sources play at their own volume). Needs an AudioSystem in the world to sound.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    void SetClip(std::shared_ptr<AudioClip> value) { clip = std::move(value); }
    float Volume() const { return volume; }
    // Clamped to 0..1.
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    // Starts the main clip when the source is enabled.
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return outputGroup; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { outputGroup = std::move(group); }

    // (Re)starts the main clip from its beginning. Warns when there is no clip or the source is disabled.
    void Play();
    // Plays `oneShot` once over whatever is playing, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the main clip and the one-shots.
    void Stop();
    // The main clip or a one-shot is still playing.
    bool IsPlaying() const;
    // Gain the source applies now: volume x the output group's gain.
    float EffectiveGain() const;

    std::string TypeName() const override { return "AudioSource"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Authored in templates: the clip's sound address, taken from the world's SoundLibrary when the
    // source wakes without a clip.
    std::string clipAddress;
    // Authored in templates: "Music" or "SFX" routes the source to that group of the running game's
    // mixer when one is set with SetDefaultMixer; empty leaves it unrouted.
    std::string outputGroupName;
    // The mixer authored sources route to (the game's own); null routes nothing.
    static void SetDefaultMixer(std::shared_ptr<AudioMixer> mixer);

  private:
    friend struct AudioSourceFields;
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputGroup;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
};

}  // namespace vantora
