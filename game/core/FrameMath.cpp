/*
 * Both functions test the divisor before dividing and the result afterwards.
 */
#include "game/core/FrameMath.h"

#include <cmath>

namespace vantora::game {

float FrameRate(float deltaSeconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, also answers 0.
    if (!(deltaSeconds > 0.0f) || !std::isfinite(deltaSeconds)) return 0.0f;
    const float fps = 1.0f / deltaSeconds;
    return std::isfinite(fps) ? fps : 0.0f;  // a denormal frame time overflows
}

float AdvanceFade(float t, float deltaSeconds, float durationSeconds) {
    if (!(durationSeconds > 0.0f)) return 1.0f;
    const float next = t + deltaSeconds / durationSeconds;
    if (!std::isfinite(next) || next >= 1.0f) return 1.0f;
    return next < 0.0f ? 0.0f : next;
}

}  // namespace vantora::game
