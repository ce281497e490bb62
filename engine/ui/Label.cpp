/*
 * Draws a label's text as textured quads, laying it out only when something the layout depends on
 * has changed. Setting the text just stores it; the next Emit compares the text and settings with
 * those of the last layout, parses or builds again where needed, and then appends the glyph quads.
 */
#include "engine/ui/Label.h"

#include "engine/ui/Font.h"
#include "engine/ui/NumberFormat.h"

namespace vantora {

void Label::SetText(std::string_view value) {
    if (value != text) text.assign(value);
}

void Label::SetNumber(long long value, bool thousandsSeparators) {
    // The longest value takes 26 characters (19 digits, 6 commas, a sign), so neither branch is
    // cut short.
    char buf[NumberFormat::kMaxLength];
    std::size_t n = 0;
    if (thousandsSeparators) {
        n = NumberFormat::Thousands(value, buf, sizeof buf);
    } else {
        n = static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%lld", value));
    }
    SetText(std::string_view(buf, n));
}

void Label::Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) {
    const float cs = ctx.canvasScale;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const Key key{fontSize, lineSpacing, ctx.rect.width, ctx.rect.height,   cs, alignment,
                  richText, wrap,        bold,           atlas.Generation()};
    const bool textChanged = !laidOut_ || text != laidOutText_;
    if (textChanged || !(key == key_)) {
        // A change of size or rectangle alone keeps the parsed runs and only repeats the layout.
        if (textChanged || key.richText != key_.richText) {
            rich_.Parse(text, richText);
            laidOutText_.assign(text);
        }
        TextSettings s;
        // Layout works in pixels: size 36 at canvas scale 2 is laid out at 72.
        s.fontSize = fontSize * cs;
        s.alignment = alignment;
        s.wrap = wrap;
        s.bold = bold;
        s.lineSpacing = lineSpacing;
        layout_.Build(rich_, s, ctx.rect.width * cs, ctx.rect.height * cs);
        textSize_ = layout_.Size() / cs;
        laidOut_ = true;
        key_ = key;
        key_.atlasGeneration = atlas.Generation();  // building may have started the atlas over
        // Glyphs placed before the atlas restarted may hold outdated texture coordinates, so they
        // are all placed again.
        if (key_.atlasGeneration != key.atlasGeneration)
            layout_.Build(rich_, s, ctx.rect.width * cs, ctx.rect.height * cs);
    }
    // Layout pixels are unscaled; the widget's scales stretch them on screen.
    const Vector2 k = ctx.affine.scale / cs;
    const UiTextureId tex = atlas.Texture();
    for (const LaidGlyph& g : layout_.Glyphs()) {
        const float a = g.color.a * tint.a;
        if (a <= 0) continue;
        out.quads.push_back(UiQuad{screen.x + g.x0 * k.x, screen.y + g.y0 * k.y, screen.x + g.x1 * k.x,
                                   screen.y + g.y1 * k.y, g.u0, g.v0, g.u1, g.v1, g.color.r * tint.r,
                                   g.color.g * tint.g, g.color.b * tint.b, a, tex});
    }
}

}  // namespace vantora
