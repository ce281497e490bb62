#pragma once

#include <memory>
#include <string>

namespace vantora {

// A sound loaded from a WAV or Ogg Vorbis file. Its length is read from the file itself, so the null
// device knows how long it plays; the samples are decoded only for a real device (at load when one
// is open, else on first play).
class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Loads a clip; null on failure, with an error naming the file and what is wrong put in `error`
    // (logged when `error` is null).
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
    // A clip without samples of the given length, for tests and placeholders.
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float lengthSeconds);

    // The file name without folder and extension ("coin_pickup").
    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }
    // Seconds.
    float Length() const { return length; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }

    // Decoded samples for the real device (an SDL_mixer chunk), loaded on first use; null when the
    // clip has no file or it cannot be decoded.
    void* DeviceSamples();

  private:
    AudioClip() = default;

    std::string name;
    std::string path;
    float length = 0.0f;
    int frequency = 0;
    int channels = 0;
    void* samples = nullptr;
    bool samplesTried = false;
};

}  // namespace vantora
