/*
 * Computes easing curves and translates between curves and their names. Evaluate settles the two
 * ends first and then picks a closed formula by enum value, with the bounce family sharing one
 * helper. Name lookup in both directions goes through a single table indexed by the enum's numeric
 * value. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

namespace vantora {
namespace {

constexpr float kPi = 3.14159265358979f;
// Makes InBack dip to about -0.1 near t = 0.42, and OutBack rise to about 1.1.
constexpr float kBack = 1.70158f;             // overshoot of the Back curves
// InOutBack halves its curve's height; the larger factor keeps the overshoot near 0.1 all the
// same.
constexpr float kBackInOut = kBack * 1.525f;  // overshoot of InOutBack
// Multiplied by 10t in the formulas, this gives one oscillation per 0.3 of t.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four parabolas of the same curvature, each shifted to its own centre. Because n equals d * d,
// neighbouring arcs meet at exactly 1: at t = 1/d the first gives n / (d * d) = 1. For t = 0.5 the
// second arc applies: t becomes about -0.0455 and the result is 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Must stay in the order of the Ease enum, since both lookups convert between index and enum value
// by a plain cast.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Besides clamping, these two returns make the ends exact: the InExpo formula alone would give
    // 2^-10, not 0, at t = 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The InOut power curves run the In curve at double speed and half height, then its
            // mirror image. Both halves give 0.5 at t = 0.5; t = 0.75 gives 1 - 0.25 * 0.5 =
            // 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) * 0.5f;
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) * 0.5f;
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) * 0.5f;
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) *
                              ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                          2.0f) *
                             0.5f;
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            // The 0.75 shift puts the sine at -1 when t = 0, so the curve starts from 0.
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            // The 11.125 shift puts the sine at -1 at t = 0.5, where both halves therefore meet at
            // 0.5.
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                                  0.5f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) *
                               std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                                      0.5f +
                                  1.0f;
        case Ease::InBounce:
            // The In form is the Out form turned around both axes: t = 0.5 gives 1 - 0.765625 =
            // 0.234375.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    // A negative enum value turns into a huge index here, so the one bound check covers both sides
    // and yields an empty name.
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The length test leaves a bare "ease" whole, and it then matches no name. "easeOutBounce" is
    // cut to "OutBounce" and found at index 29.
    if (name.size() > 4 && EqualsIgnoreCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoreCase(kNames[i], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace vantora
