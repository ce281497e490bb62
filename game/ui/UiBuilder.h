#pragma once
// Small helpers for screens built in code: a widget object with its rectangle, and the
// common widgets on it.
#include <initializer_list>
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
// A widget centred on its own middle, placed at `anchor` of the parent.
GameObject& Centred(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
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

// The localised text of `key` (with its placeholders filled).
std::string Text(std::string_view key);
std::string Text(std::string_view key, std::initializer_list<std::string> args);

// Colours the screens share: the call to action, coins, and quiet secondary buttons.
inline constexpr Color kAccent{0.85f, 0.25f, 0.22f, 1};
inline constexpr Color kGold{0.98f, 0.8f, 0.25f, 1};
inline constexpr Color kQuiet{0.3f, 0.33f, 0.4f, 1};

}  // namespace vantora::game::ui
