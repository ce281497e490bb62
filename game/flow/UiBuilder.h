#pragma once
// Small helpers for screens built in code: a widget object with its rectangle, and the
// common widgets on it.
#include <string>
#include <string_view>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace vantora::game::ui {

// A widget under `parent` anchored at `anchor` (0..1 of the parent) with its pivot there.
GameObject& Widget(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size);
// A widget that fills its parent.
GameObject& Stretched(World& world, std::string name, Transform* parent);
// A screen-space canvas scaled from the phone's reference resolution.
Canvas& ScreenCanvas(World& world, std::string name, int sortingOrder);
Image& AddImage(GameObject& g, Color color);
Label& AddLabel(GameObject& g, std::string_view text, float fontSize, Color color = Color::White());
// An image with a button and a centred label; returns the button.
Button& AddButton(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                  Vector2 size, std::string_view text, Color color);

}  // namespace vantora::game::ui
