// Authored fields of the audio components, for templates and levels.
#include "engine/assets/Registry.h"
#include "engine/audio/AudioSource.h"

namespace vantora {

struct AudioSourceFields {
    static void Describe(Fields<AudioSource>& f) {
        f.Field("clipAddress", &AudioSource::clipAddress)
            .Field("outputGroup", &AudioSource::outputGroupName)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake);
    }
};

VANTORA_COMPONENT(AudioSource) {
    AudioSourceFields::Describe(f);
}

}  // namespace vantora
