/*
 * Draws a screen cover with a rectangular hole as up to four plain quads around the hole, all in
 * the same tint.
 */
#include "game/flow/CutoutOverlay.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace vantora::game {

void CutoutOverlay::Emit(UiDrawList& out, const Rect& hole, const Color& tint, const UiDrawContext&) {
    const UiSystem* ui = UiSystem::Current();
    const Vector2 screen = ui ? ui->ScreenSize() : Vector2{hole.Max()};
    // Keeps the hole's edges on the screen, so a hole larger than the screen leaves no cover at
    // all.
    const float x0 = std::clamp(hole.x, 0.0f, screen.x), x1 = std::clamp(hole.x + hole.width, 0.0f, screen.x);
    const float y0 = std::clamp(hole.y, 0.0f, screen.y),
                y1 = std::clamp(hole.y + hole.height, 0.0f, screen.y);
    auto quad = [&](float ax, float ay, float bx, float by) {
        // Drops empty strips. A hole of size zero at half height leaves the lower and upper quads,
        // which together cover everything.
        if (bx <= ax || by <= ay) return;
        UiQuad q{ax, ay, bx, by};
        q.r = tint.r;
        q.g = tint.g;
        q.b = tint.b;
        q.a = tint.a;
        out.quads.push_back(q);
    };
    quad(0, 0, screen.x, y0);         // below the hole
    quad(0, y1, screen.x, screen.y);  // above
    quad(0, y0, x0, y1);              // left
    quad(x1, y0, screen.x, y1);       // right
}

}  // namespace vantora::game
