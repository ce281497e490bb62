/*
 * Loads each sound once per world and shares the clip. Every request ends in the address overload
 * of Clip, which looks in the map first, then asks the asset catalogue for a path and loads the
 * file. The outcome is stored even when it is null, which is what stops a bad sound from being
 * read and reported again.
 */
#include "engine/audio/SoundLibrary.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace vantora {

SoundLibrary& SoundLibrary::Of(World& world) {
    if (SoundLibrary* existing = world.GetSystem<SoundLibrary>()) return *existing;
    return world.AddSystem<SoundLibrary>(world);
}

std::shared_ptr<AudioClip> SoundLibrary::Clip(const AssetRef& ref, std::string_view owner,
                                              std::string_view field) {
    return Clip(std::string_view(ref.address), owner, field);
}

std::shared_ptr<AudioClip> SoundLibrary::Clip(std::string_view address, std::string_view owner,
                                              std::string_view field) {
    if (address.empty()) return nullptr;
    if (auto it = clips_.find(address); it != clips_.end()) return it->second;
    // Without a catalogue nothing can be found yet; that is no fault of the sound, so it is not remembered.
    AssetSystem* assets = world_->GetSystem<AssetSystem>();
    if (!assets) return nullptr;
    // Adds a null entry before loading, so each failure below leaves the address marked as tried.
    // Writing through the reference fills the entry itself.
    std::shared_ptr<AudioClip>& clip = clips_[std::string(address)];
    std::string error;
    if (const auto path = assets->Database().FilePath(address, AssetKind::Sound, &error)) {
        // Counted before the load, so a file that turns out to be unreadable counts too.
        ++filesRead_;
        clip = AudioClip::Load(path->string(), &error);  // the error names the file
    } else {
        error = "sound '" + std::string(address) + "': " + error;
    }
    if (!clip) Log::Error(std::string(owner) + ": field '" + std::string(field) + "': " + error);
    return clip;
}

std::vector<std::shared_ptr<AudioClip>> SoundLibrary::Clips(const std::vector<AssetRef>& refs,
                                                            std::string_view owner, std::string_view field) {
    std::vector<std::shared_ptr<AudioClip>> out;
    // The result can be shorter than `refs`, so an index into one does not fit the other: three
    // refs with a bad second give two clips.
    out.reserve(refs.size());
    for (const AssetRef& r : refs)
        if (auto c = Clip(r, owner, field)) out.push_back(std::move(c));
    return out;
}

}  // namespace vantora
