/*
 * Builds interface objects in code by creating a game object, giving it a rectangle and adding
 * graphics on top. Placement and content are separate steps: the placing helpers return the
 * object, and the image and label helpers then add a component to it. A button combines both,
 * while a canvas is created without a parent to serve as the root for the rest.
 */
#include "game/ui/UiBuilder.h"

#include "engine/localisation/Localisation.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace vantora::game::ui {

GameObject& Widget(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
    GameObject& g = world.CreateGameObject(std::move(name), parent);
    auto& rt = g.AddComponent<RectTransform>();
    // Both anchors are one point, so sizeDelta is the full size rather than a margin. With anchor
    // and pivot at (1, 1), position (-20, -20) leaves a 20-unit gap to the parent's top right
    // corner.
    rt.SetAnchors(anchor, anchor);
    rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return g;
}

GameObject& Centred(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject& g = Widget(world, std::move(name), parent, anchor, position, size);
    // Replaces the pivot Widget took from the anchor, so the position now places the middle, not a
    // corner or edge.
    g.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    return g;
}

std::string Text(std::string_view key) {
    return Localisation::Get(key);
}

std::string Text(std::string_view key, std::initializer_list<std::string> args) {
    return Localisation::Get(key, args);
}

GameObject& Stretched(World& world, std::string name, Transform* parent) {
    GameObject& g = world.CreateGameObject(std::move(name), parent);
    g.AddComponent<RectTransform>().Stretch();
    return g;
}

Canvas& ScreenCanvas(World& world, std::string name, int sortingOrder) {
    GameObject& g = world.CreateGameObject(std::move(name));
    g.SetLayer(Layers::NameToLayer("UI"));
    g.AddComponent<RectTransform>().Stretch();
    auto& canvas = g.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

Image& AddImage(GameObject& g, Color color) {
    auto& image = g.AddComponent<Image>();
    image.color = color;
    return image;
}

Label& AddLabel(GameObject& g, std::string_view text, float fontSize, Color color) {
    auto& label = g.AddComponent<Label>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.color = color;
    // Keeps a caption from catching taps meant for the button beneath it.
    label.raycastTarget = false;
    return label;
}

Button& AddButton(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                  Vector2 size, std::string_view text, Color color) {
    GameObject& g = Widget(world, std::move(name), parent, anchor, position, size);
    AddImage(g, color);
    auto& button = g.AddComponent<Button>();
    GameObject& caption = Stretched(world, "Text", &g.GetTransform());
    // The font follows the button's height: 100 units high gives size 45.
    AddLabel(caption, text, size.y * 0.45f);
    return button;
}

}  // namespace vantora::game::ui
