#pragma once
// Each skin's portrait, drawn by the engine from the skin's own model and colours: the first time a
// skin is asked for, its model stands in a small studio far from the level, a camera draws its head
// and shoulders once into a round picture, and the model goes again. So a portrait always matches
// the model the skin ships with. The studio lives as long as the game; without a window nothing is
// drawn and images keep what they show.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "game/content/PlayerSkinObject.h"

namespace vantora {
class RenderTexture;
class World;
}  // namespace vantora

namespace vantora::game {

class SkinPortraits : public Component {
  public:
    std::string TypeName() const override { return "SkinPortraits"; }

    static constexpr int kPictureSize = 256;  // pixels of a portrait's square

    // The world's studio, made on first use.
    static SkinPortraits& Of(World& world);
    // Whether pictures can be drawn here (a window with a renderer).
    static bool CanDraw(World& world);

    // Puts `skin`'s portrait on `image` once it is drawn (untinted, hiding the image's "Icon"
    // child); until then the image keeps what it shows.
    void Show(Image& image, const PlayerSkinObject& skin);
    // The sprite of `skin`'s drawn portrait, or nullopt while it is not drawn (or cannot be).
    std::optional<Sprite> Portrait(const PlayerSkinObject& skin) const;

  private:
    // One skin's sitting: its picture, and the images waiting for it.
    struct Sitting {
        std::string guid;
        std::shared_ptr<RenderTexture> picture;
        bool drawn = false;
        std::vector<Handle<Image>> waiting;
    };
    Sitting* Find(const std::string& guid);
    const Sitting* Find(const std::string& guid) const;
    Routine Draw(std::string guid, std::string model, int slot);
    static Sprite SpriteOf(const Sitting& sitting);
    static void Put(Image& image, const Sprite& sprite);
    std::vector<std::unique_ptr<Sitting>> sittings_;
};

}  // namespace vantora::game
