#pragma once
// The skin screens built in code: the progress bar on the level's start screen, the announcer,
// the free-skin canvas, the wardrobe, and the two preview stages (a camera drawing a model into
// a picture the screens show).
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace vantora {
class World;
class GameObject;
class RenderTexture;
class Transform;
}  // namespace vantora

namespace vantora::game {

class SkinUnlocker;
class SkinSelection;

// A preview stage far from the level: its root (off until shown), where the model stands, and the
// picture its camera draws (only the "Photo" layer).
struct BoothStage {
    GameObject* root = nullptr;
    Transform* modelParent = nullptr;
    std::shared_ptr<RenderTexture> picture;
};
BoothStage BuildBoothStage(World& world, std::string name, Vector3 at);

// Builds whatever of the announcer, the free-skin canvas and the start screen's bar `unlocker`
// has none of.
void BuildSkinUnlockScreens(World& world, SkinUnlocker& unlocker);
// Builds the wardrobe's widgets under its own object, its preview stage, and an opening button on
// the level's start screen when the level has none.
void BuildWardrobe(World& world, SkinSelection& selection);

}  // namespace vantora::game
