#pragma once
// A music cue on a screen: while it shows, its clip plays as music and the level music returns
// four seconds later.
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

class PlayMusicOnEnableForTime : public Component {
  public:
    std::string TypeName() const override { return "PlayMusicOnEnableForTime"; }
    void Awake() override;
    void OnEnable() override;

    AssetRef clipAddress;
    std::shared_ptr<AudioClip> clip;
};

}  // namespace vantora::game
