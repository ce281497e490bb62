/*
 * Loads a sound file's metadata separately from its samples. Load reads the whole file, lets the
 * first four bytes choose a parser, and gets rate, channels and length from the file's own
 * structure, so no audio device is needed for that. The samples come from SDL_mixer, which opens
 * the path again in DeviceSamples; Load calls that itself when an output device is open. The clip
 * owns the decoded chunk and frees it when destroyed.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace vantora {

namespace {

// Built byte by byte, so host byte order and alignment do not matter: 44 AC 00 00 (hex) gives
// 44100. The caller must have checked that four bytes are there.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct Format {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

// Walks the RIFF chunks for "fmt " and "data".
bool ReadWav(const std::vector<unsigned char>& d, Format& f, std::string& error) {
    if (d.size() < 12 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        error = "RIFF file is not WAVE";
        return false;
    }
    std::size_t pos = 12;
    std::uint32_t byteRate = 0, dataSize = 0;
    bool haveFormat = false, haveData = false;
    while (pos + 8 <= d.size()) {
        const std::uint32_t size = Le32(d.data() + pos + 4);
        // The chunk body starts at pos + 8 with a 2-byte format code, then channels at +10, rate
        // at +12 and bytes per second at +16; the size tests keep these reads inside the file.
        if (std::memcmp(d.data() + pos, "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= d.size()) {
            f.channels = Le16(d.data() + pos + 10);
            f.frequency = static_cast<int>(Le32(d.data() + pos + 12));
            byteRate = Le32(d.data() + pos + 16);
            haveFormat = true;
        } else if (std::memcmp(d.data() + pos, "data", 4) == 0) {
            // A truncated file plays what it has.
            dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size, d.size() - pos - 8));
            haveData = true;
        }
        pos += 8 + size + (size & 1u);
    }
    if (!haveFormat || byteRate == 0 || f.channels <= 0 || f.frequency <= 0) {
        error = "WAV file has no valid fmt chunk";
        return false;
    }
    if (!haveData) {
        error = "WAV file has no data chunk";
        return false;
    }
    // Dividing by bytes per second needs no sample size: 88200 bytes at 176400 per second last 0.5
    // s. The check above has ruled out a zero rate.
    f.length = static_cast<float>(static_cast<double>(dataSize) / byteRate);
    return true;
}

// The identification header gives the rate; the granule position of the last page the sample count.
bool ReadOgg(const std::vector<unsigned char>& d, Format& f, std::string& error) {
    static const unsigned char kVorbisId[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    // The identification header is in the first page, so the search stops after 512 bytes instead
    // of scanning a long file.
    const auto searchEnd = d.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(d.size(), 512));
    const auto id = std::search(d.begin(), searchEnd, std::begin(kVorbisId), std::end(kVorbisId));
    const auto at = static_cast<std::size_t>(id - d.begin());
    // From the match on there are 7 bytes of id, 4 of version, channels at 11 and the rate at 12
    // to 15, hence the 16 bytes required.
    if (id == searchEnd || at + 16 > d.size()) {
        error = "Ogg file has no Vorbis identification header";
        return false;
    }
    f.channels = d[at + 11];
    f.frequency = static_cast<int>(Le32(d.data() + at + 12));
    std::int64_t granule = -1;
    // Walks back from the last place a 27-byte page header fits, so the first hit is the last
    // page. pos is unsigned, so the loop must leave at 0 before the decrement.
    for (std::size_t pos = d.size() >= 27 ? d.size() - 27 : 0;; --pos) {
        if (std::memcmp(d.data() + pos, "OggS", 4) == 0) {
            std::uint64_t g = 0;
            for (int i = 7; i >= 0; --i) g = g << 8 | d[pos + 6 + static_cast<std::size_t>(i)];
            granule = static_cast<std::int64_t>(g);
            break;
        }
        if (pos == 0) break;
    }
    if (f.frequency <= 0 || f.channels <= 0 || granule < 0) {
        error = "Ogg Vorbis file has no valid rate or final page";
        return false;
    }
    // 66150 samples at 44100 Hz last 1.5 s.
    f.length = static_cast<float>(static_cast<double>(granule) / f.frequency);
    return true;
}

}  // namespace

AudioClip::~AudioClip() {
    if (samples) Mix_FreeChunk(static_cast<Mix_Chunk*>(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* errorOut) {
    auto fail = [&](const std::string& message) {
        if (errorOut)
            *errorOut = message;
        else
            Log::Error("audio: " + message);
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open sound file '" + path + "'");
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Format format;
    std::string error;
    bool ok = false;
    if (data.size() >= 4 && std::memcmp(data.data(), "RIFF", 4) == 0)
        ok = ReadWav(data, format, error);
    else if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0)
        ok = ReadOgg(data, format, error);
    else
        error = "not a WAV or Ogg Vorbis file";
    if (!ok) return fail("sound file '" + path + "': " + error);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->path = path;
    clip->name = std::filesystem::path(path).stem().string();
    clip->length = format.length;
    clip->frequency = format.frequency;
    clip->channels = format.channels;
    // With a real device, decode now rather than on the frame the clip first plays.
    if (const AudioSystem* audio = AudioSystem::Current(); audio && audio->HasOutputDevice())
        clip->DeviceSamples();
    // A failed decode above is logged but does not fail the load; the clip still has its length.
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float lengthSeconds) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    // Negative and NaN lengths both fail the comparison and become 0. The path stays empty, so
    // DeviceSamples returns null.
    clip->length = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
    clip->frequency = 22050;
    clip->channels = 1;
    return clip;
}

void* AudioClip::DeviceSamples() {
    if (samplesTried) return samples;
    // Set before the attempt, so a file that cannot be decoded is tried and logged once, not at
    // every play.
    samplesTried = true;
    if (path.empty()) return nullptr;
    samples = Mix_LoadWAV(path.c_str());
    if (!samples) Log::Error("audio: cannot decode sound file '" + path + "': " + Mix_GetError());
    return samples;
}

}  // namespace vantora
