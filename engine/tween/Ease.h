#pragma once
// The standard easing curves: each maps normalised time t in [0, 1] to progress,
// 0 at t = 0 and 1 at t = 1 (Back and Elastic overshoot in between).
#include <optional>
#include <string_view>

namespace vantora {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Ease of a tween that was given none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress of `ease` at normalised time `t` (clamped to [0, 1]).
float Evaluate(Ease ease, float t);

// The curve's name as written in content ("OutBounce").
std::string_view EaseName(Ease ease);

// Parses a curve name, ignoring case and an optional "Ease" prefix ("OutBounce",
// "easeOutBounce", "outbounce"); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace vantora
