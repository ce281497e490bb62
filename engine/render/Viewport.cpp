/*
 * Finds the largest centred rectangle of a window whose aspect ratio stays within the given
 * limits, leaving bars at the sides or at top and bottom; an empty window yields an empty
 * viewport.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/RenderBackend.h"

namespace vantora {

Viewport FitViewport(int width, int height, float minAspect, float maxAspect) {
    if (width <= 0 || height <= 0) return {0, 0, std::max(width, 0), std::max(height, 0)};
    if (minAspect > maxAspect) std::swap(minAspect, maxAspect);
    const float aspect = float(width) / float(height);
    Viewport v{0, 0, width, height};
    if (aspect > maxAspect) {
        v.width = std::max(1, int(std::lround(float(height) * maxAspect)));
        // For 2000x1000 and a maximum aspect of 1.5 the width becomes 1500 and x is 250. An odd
        // leftover pixel goes to the right.
        v.x = (width - v.width) / 2;
    } else if (aspect < minAspect) {
        v.height = std::max(1, int(std::lround(float(width) / minAspect)));
        v.y = (height - v.height) / 2;
    }
    return v;
}

}  // namespace vantora
