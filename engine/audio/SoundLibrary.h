#pragma once
// Sounds by address, one clip per address for the whole world: the file is found through the
// world's asset catalogue, read (and decoded for a real device) the first time anything asks, and
// the same clip is handed to everyone after that, across level loads. A sound that is not in the
// catalogue or cannot be read is reported once, naming the first owner and field that asked and
// the file, and stays silent (null) for every later request.
//
//   dieClips = SoundLibrary::Of(GetWorld()).Clips(dieSounds, "Enemy 'Guard'", "dieSounds");
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/System.h"

namespace vantora {

class World;
struct AssetRef;

class SoundLibrary : public System {
  public:
    explicit SoundLibrary(World& world) : world_(&world) {}
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // The world's library, made on first use; it lives as long as the world.
    static SoundLibrary& Of(World& world);

    // The clip at `ref`; null for an empty address, a world without an asset catalogue, or a sound
    // that is missing or damaged (reported on the first request as "<owner>: field '<field>': ...").
    std::shared_ptr<AudioClip> Clip(const AssetRef& ref, std::string_view owner, std::string_view field);
    std::shared_ptr<AudioClip> Clip(std::string_view address, std::string_view owner, std::string_view field);
    // The clips of `refs` that load, in order (the others are reported and left out).
    std::vector<std::shared_ptr<AudioClip>> Clips(const std::vector<AssetRef>& refs, std::string_view owner,
                                                  std::string_view field);

    // Sound files opened (or tried) so far: each address at most once.
    std::size_t FilesRead() const { return filesRead_; }
    // Addresses asked for so far, loaded or not.
    std::size_t Size() const { return clips_.size(); }

  private:
    World* world_;
    // Null for an address that failed (already reported).
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::size_t filesRead_ = 0;
};

}  // namespace vantora
