/*
 * Computes a horizontal square around an object and hands its edges to the renderer in each
 * LateUpdate while the helpers are shown. It also registers the components of the developer tools,
 * with the fields that can be set by name.
 */
#include "game/devtools/QuadGuideLines.h"

#include "engine/assets/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "game/devtools/Console.h"
#include "game/devtools/PerformanceStats.h"

namespace vantora::game {

// The corners lie `size` away from the centre on x and z. A size of 1 at the origin runs from -1
// to 1, so each side is 2 long.
std::array<std::pair<Vector3, Vector3>, 4> QuadGuideLines::Lines() const {
    const Vector3 c = GetTransform().Position() + offset;
    const float s = size;
    const Vector3 a{c.x + s, c.y, c.z + s}, b{c.x - s, c.y, c.z + s}, d{c.x - s, c.y, c.z - s},
        e{c.x + s, c.y, c.z - s};
    // Each edge starts where the one before ended, and the last returns to the first corner.
    return {{{a, b}, {b, d}, {d, e}, {e, a}}};
}

void QuadGuideLines::LateUpdate() {
    RenderSystem* render = GetWorld().GetSystem<RenderSystem>();
    if (!render || !render->HelpersShown()) return;
    for (const auto& [from, to] : Lines())
        render->DrawLine(from, to, Color(0, 1, 1, 1), GetGameObject().Layer());
}

VANTORA_COMPONENT(QuadGuideLines) {
    f.Field("size", &QuadGuideLines::size).Field("offset", &QuadGuideLines::offset);
}
VANTORA_COMPONENT(WallEditorHelper) {}
VANTORA_COMPONENT(Console) {}
VANTORA_COMPONENT(PerformanceStats) {
    f.Field("fpsCounter", &PerformanceStats::fpsCounter)
        .Field("version", &PerformanceStats::version)
        .Field("osInformation", &PerformanceStats::osInformation)
        .Field("resolution", &PerformanceStats::resolution)
        .Field("graphicsAPI", &PerformanceStats::graphicsAPI);
}

}  // namespace vantora::game
