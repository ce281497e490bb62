/*
 * Shows a guard's state as an animated icon whose pictures are painted in memory rather than
 * loaded. BadgeTexture draws a coloured disc, PaintSymbol blends glyphs from the shared atlas over
 * it, and the result is cached for all displays. SetState replaces the running animation with a
 * new sequence, whose callbacks swap the picture at zero size and then either hide the object or
 * hand over to the looping pulse. One handle, sequence, holds whichever animation is current, so
 * killing it stops everything the icon is doing.
 */
#include "game/opponents/StatusDisplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/assets/Registry.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Font.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmController.h"

namespace vantora::game {

VANTORA_COMPONENT(StatusDisplay) {
    f.Field("spriteRenderer", &StatusDisplay::spriteRenderer);
    f.Field("alarmedSprite", &StatusDisplay::alarmedSprite);
    f.Field("investigateSprite", &StatusDisplay::investigateSprite);
    f.Field("alarmedColor", &StatusDisplay::alarmedColor);
    f.Field("investigateColor", &StatusDisplay::investigateColor);
    f.Field("fadeInDuration", &StatusDisplay::fadeInDuration);
    f.Field("pulseDuration", &StatusDisplay::pulseDuration);
    f.Field("fadeOutDuration", &StatusDisplay::fadeOutDuration);
    f.Field("pulseSize", &StatusDisplay::pulseSize);
    f.Field("pulseVibrato", &StatusDisplay::pulseVibrato);
    f.Field("pulseElasticity", &StatusDisplay::pulseElasticity);
    f.Field("pulsePause", &StatusDisplay::pulsePause);
}

namespace {
constexpr int kBadgePixels = 64;

std::uint8_t ToByte(float v) {
    // Clamping first keeps the cast in range, and adding 0.5 rounds to the nearest step: 0.5
    // becomes 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Paints `symbol` (ASCII) in white over the badge, centred, from the shared glyph atlas.
void PaintSymbol(UiTexture& badge, const std::string& symbol) {
    Font* font = Font::DefaultBold();
    if (!font || symbol.empty()) return;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    constexpr int kGlyphPixels = 46;
    // Ink box of the whole symbol, pen on the baseline at x = 0 (pixels, y up).
    float pen = 0, left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    // Measures before drawing, since centring needs the extent of all glyphs together. Reading the
    // characters as unsigned keeps codes above 127 from turning negative.
    for (unsigned char c : symbol) {
        const GlyphAtlas::Glyph& g = atlas.Get(*font, c, kGlyphPixels);
        if (g.visible) {
            left = std::min(left, pen + g.x0);
            right = std::max(right, pen + g.x1);
            bottom = std::min(bottom, g.y0);
            top = std::max(top, g.y1);
        }
        pen += g.advance;
    }
    // The bounds keep their inverted start values when no glyph is visible, so this also catches a
    // symbol made only of blanks.
    if (right <= left) return;
    // Fetched after the loop above has requested every glyph of the symbol from the atlas.
    const UiTexture* sheet = UiTextures::Get(atlas.Texture());
    if (!sheet) return;
    // Badge pixel of the ink box's top-left corner.
    const float ox = (kBadgePixels - (right - left)) * 0.5f - left;
    // Atlas heights grow upwards and badge rows downwards, so the top is added here and y1
    // subtracted below. For ink from -2 to 30, oy is (64 - 32) / 2 + 30 = 46; the first row is 46
    // - 30 = 16, and 16 rows stay free below as well.
    const float oy = (kBadgePixels - (top - bottom)) * 0.5f + top;
    pen = 0;
    for (unsigned char c : symbol) {
        const GlyphAtlas::Glyph& g = atlas.Get(*font, c, kGlyphPixels);
        if (g.visible) {
            const int sx = static_cast<int>(std::lround(g.u0 * sheet->width));
            const int sy = static_cast<int>(std::lround(g.v0 * sheet->height));
            const int w = static_cast<int>(std::lround(g.x1 - g.x0));
            const int h = static_cast<int>(std::lround(g.y1 - g.y0));
            const int dx = static_cast<int>(std::lround(ox + pen + g.x0));
            const int dy = static_cast<int>(std::lround(oy - g.y1));
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    const int x = dx + col, y = dy + row;
                    // A symbol larger than the badge is cropped at its borders instead of writing
                    // outside the pixel array.
                    if (x < 0 || y < 0 || x >= kBadgePixels || y >= kBadgePixels) continue;
                    const float a =
                        sheet
                            ->pixels[(static_cast<std::size_t>(sy + row) * sheet->width + sx + col) * 4 + 3] /
                        255.0f;
                    std::uint8_t* p = &badge.pixels[(static_cast<std::size_t>(y) * kBadgePixels + x) * 4];
                    // Blends towards white by the glyph's coverage a: a channel at 51 (0.2) with a
                    // = 0.5 becomes 0.2 * 0.5 + 0.5 = 0.6, stored as 153.
                    for (int k = 0; k < 3; ++k) p[k] = ToByte(p[k] / 255.0f * (1 - a) + a);
                    // Taking the larger alpha keeps the symbol solid on a translucent disc and
                    // never thins the disc at soft glyph edges.
                    p[3] = std::max(p[3], ToByte(a));
                }
        }
        pen += g.advance;
    }
}
}  // namespace

UiTextureId StatusDisplay::BadgeTexture(const std::string& symbol, Color color) {
    using Key = std::tuple<std::string, float, float, float, float>;
    static std::map<Key, UiTextureId> made;
    const Key key{symbol, color.r, color.g, color.b, color.a};
    // A cached id counts only while its texture is still registered; otherwise the badge is
    // painted again and the entry replaced.
    if (auto it = made.find(key); it != made.end() && UiTextures::Get(it->second)) return it->second;
    UiTexture t;
    t.width = t.height = kBadgePixels;
    t.pixels.assign(static_cast<std::size_t>(kBadgePixels) * kBadgePixels * 4, 0);
    for (int y = 0; y < kBadgePixels; ++y)
        for (int x = 0; x < kBadgePixels; ++x) {
            // Maps pixel centres to -1..1 so the disc is symmetric: column 0 gives -0.984375 and
            // column 63 gives 0.984375.
            const float dx = (x + 0.5f) / kBadgePixels * 2 - 1, dy = (y + 0.5f) / kBadgePixels * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Distance to the disc's edge in pixels, clamped to form a soft border one pixel wide.
            // At r = 0.984375 it is 0.015625 * 32 = 0.5, half covered; beyond r = 1 it is 0.
            const float inside = std::clamp((1.0f - r) * kBadgePixels * 0.5f, 0.0f, 1.0f);
            // A dark rim on the outer eighth keeps the badge readable over light floors.
            const float shade = r > 0.86f ? 0.25f : 1.0f;
            std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kBadgePixels + x) * 4];
            p[0] = ToByte(color.r * shade);
            p[1] = ToByte(color.g * shade);
            p[2] = ToByte(color.b * shade);
            p[3] = ToByte(inside * color.a);
        }
    PaintSymbol(t, symbol);
    t.version = 1;
    const UiTextureId id = UiTextures::Register(std::move(t));
    made[key] = id;
    return id;
}

void StatusDisplay::Awake() {
    Prepare();
}

void StatusDisplay::Prepare() {
    if (prepared) return;
    prepared = true;
    // Must be read before any animation starts, because the tweens change this same scale and a
    // later reading could catch it partly shrunk.
    initialSize = GetTransform().LocalScale();
    if (!spriteRenderer.Get())
        spriteRenderer.Reset(GetGameObject().GetComponentInChildren<SpriteRenderer>(true));
    alarmedTexture = BadgeTexture(alarmedSprite, alarmedColor);
    investigateTexture = BadgeTexture(investigateSprite, investigateColor);
}

void StatusDisplay::LateUpdate() {
    // Copying the camera's rotation, rather than looking at its position, keeps the icon parallel
    // to the screen wherever the guard stands.
    if (Camera* camera = Camera::Main()) GetTransform().SetRotation(camera->GetTransform().Rotation());
}

void StatusDisplay::OnDestroy() {
    // The callbacks capture this, so none may run once the display is gone.
    sequence.Kill();
}

void StatusDisplay::SetState(Enemy::State state) {
    Prepare();
    if (state == currentState) return;
    currentState = state;
    // Drops the old callbacks too. If a guard calms down and is alarmed again before the shrink
    // ends, the pending hide cannot switch off the icon that should now show.
    sequence.Kill();
    GameObject& icon = GetGameObject();
    Transform& t = GetTransform();
    const bool show = Shown(state);
    // Switched on before the animation starts; when hiding, the object instead stays active until
    // the shrink has finished.
    if (show) icon.SetActive(true);
    vantora::Sequence s = Tweens::NewSequence();
    s.Append(DoScale(t, Vector3{0.0f}, fadeOutDuration));
    s.AppendCallback([this, show] {
        RefreshSprite();
        if (!show) GetGameObject().SetActive(false);
    });
    if (show) {
        s.Append(DoScale(t, initialSize, fadeInDuration));
        // The pulse gets its own sequence because it loops forever, while the shrink and growth
        // run once. By this point the icon is back at initialSize.
        s.AppendCallback([this] { StartPulse(); });
    }
    s.SetTarget(icon);
    s.SetLink(*this);
    sequence = s;
}

void StatusDisplay::StartPulse() {
    vantora::Sequence s = Tweens::NewSequence();
    // The strength follows the full size: a scale of 0.4 and a pulseSize of 1.5 give 0.6. With the
    // default timings a cycle takes 0.3 + 0.2 = 0.5 seconds.
    s.Append(
        DoPunchScale(GetTransform(), initialSize * pulseSize, pulseDuration, pulseVibrato, pulseElasticity));
    s.AppendInterval(pulsePause);
    s.SetLoops(-1);
    s.SetTarget(GetGameObject());
    s.SetLink(*this);
    sequence = s;
}

void StatusDisplay::RefreshSprite() {
    SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer) return;
    switch (currentState) {
        case Enemy::State::alarmed:
        case Enemy::State::attacking:
            renderer->SetTexture(alarmedTexture);
            break;
        case Enemy::State::investigating: {
            AlarmController* alarm = GameContext::Of(GetWorld()).alarm;
            // Without an alarm controller no alarm counts as running, and the investigating
            // picture is used.
            const bool alarmRuns = alarm && alarm->AmountOfAlarmEvents() > 0;
            renderer->SetTexture(alarmRuns ? alarmedTexture : investigateTexture);
            break;
        }
        // The last picture stays, as the callback that called this hides the icon right
        // afterwards.
        case Enemy::State::patrolling:
        case Enemy::State::dead:
            break;
    }
}

}  // namespace vantora::game
