#pragma once
// Loads the clip a sound address names through the current asset system.
#include <memory>
#include <string_view>

#include "engine/assets/AssetRef.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

// The clip at `ref`, or null (an empty address, no asset system, or an error logged with
// `owner` and `field`).
std::shared_ptr<AudioClip> LoadClipAt(const AssetRef& ref, std::string_view owner, std::string_view field);

}  // namespace vantora::game
