/*
 * Turns a sound reference into a loaded clip by looking up its file path in the asset database,
 * returning null when that can't be done.
 */
#include "game/flow/SoundAddress.h"

#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace vantora::game {

std::shared_ptr<AudioClip> LoadClipAt(const AssetRef& ref, std::string_view owner, std::string_view field) {
    if (ref.Empty()) return nullptr;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    std::string error;
    auto path = assets->Database().FilePath(ref.address, AssetKind::Sound, &error);
    // Only a failed lookup is logged, for example as "Door: field 'clip': " plus the database's
    // error; an empty reference returns null quietly.
    if (!path) {
        Log::Error(std::string(owner) + ": field '" + std::string(field) + "': " + error);
        return nullptr;
    }
    return AudioClip::Load(path->string());
}

}  // namespace vantora::game
