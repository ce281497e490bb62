/*
 * Turns parsed rich text into positioned glyph quads. Build decodes the text into characters with
 * advances and kerning, cuts those into lines, adds up the line heights, then places the lines
 * from the top down and fetches their glyphs from the shared atlas. Each pass reads what the one
 * before left in chars_ and lines_, so their order is fixed. Measure takes the same path without
 * wrapping and keeps only the size.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace vantora {

// Needs i < s.size(), since the first byte is read unchecked. A byte that breaks a sequence is not
// consumed, so it is decoded next as a start of its own. E2 82 AC gives 2, then 0x82, then 0x20AC.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    std::uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

namespace {

Font* RunFont(const TextSettings& s, const RichTextRun& run) {
    const bool bold = s.bold || run.bold;
    // A missing bold font falls back to the regular one, so bold text still shows, only lighter.
    Font* f =
        bold ? (s.boldFont ? s.boldFont : Font::DefaultBold()) : (s.regular ? s.regular : Font::Default());
    if (!f) f = s.regular ? s.regular : Font::Default();
    return f;
}

// Icons live in the private use area; a font without the glyph draws it from the icon font.
Font* CharFont(Font* runFont, std::uint32_t cp) {
    if (cp < 0xE000 || cp > 0xF8FF || (runFont && runFont->HasGlyph(cp))) return runFont;
    Font* icons = Font::Icons();
    return icons ? icons : runFont;
}

float RunSize(const TextSettings& s, const RichTextRun& run) {
    // An absolute size wins over a relative one: with a label size of 24, a scale of 1.5 gives 36.
    return run.size > 0 ? run.size : s.fontSize * run.sizeScale;
}

}  // namespace

void TextLayout::Build(const RichText& text, const TextSettings& s, float width, float height) {
    chars_.clear();
    lines_.clear();
    glyphs_.clear();
    size_ = Vector2{0};
    const std::string& str = text.Text();
    const auto& runs = text.Runs();

    // Characters with their advances.
    std::uint32_t prev = 0;
    Font* prevFont = nullptr;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const RichTextRun& run = runs[static_cast<std::size_t>(r)];
        Font* runFont = RunFont(s, run);
        const float px = RunSize(s, run);
        std::size_t i = run.begin;
        while (i < run.end) {
            // Cutting the view at run.end stops a broken sequence from reading into the next run;
            // it still starts at 0, so i stays an index into the whole text.
            const std::uint32_t cp = DecodeUtf8(std::string_view(str).substr(0, run.end), i);
            Font* font = CharFont(runFont, cp);
            float adv = 0, kern = 0;
            if (font && cp != '\n') {
                adv = font->Advance(cp, px);
                // prev and prevFont outlive the run, so a pair is kerned across a change of colour
                // or size, but not across a change of font or a line break.
                if (prev && prevFont == font) kern = font->Kerning(prev, cp, px);
            }
            chars_.push_back(Char{cp, r, adv, kern, px, font});
            prev = cp == '\n' ? 0 : cp;
            prevFont = font;
        }
    }

    // Lines: break at '\n', and when wrapping, at the last space that keeps the line in the box.
    auto finish = [&](int begin, int end) {
        Line line{begin, end, 0, 0, 0, 0};
        float base = s.fontSize;
        bool any = false;
        for (int c = begin; c < end; ++c) {
            const Char& ch = chars_[static_cast<std::size_t>(c)];
            line.width += ch.advance + (c > begin ? ch.kern : 0.0f);
            Font* f = ch.font;
            if (!f) continue;
            line.ascent = std::max(line.ascent, f->Ascent(ch.px));
            line.descent = std::min(line.descent, f->Descent(ch.px));
            line.height = std::max(line.height, f->LineHeight(ch.px));
            any = true;
        }
        if (!any) {  // an empty line keeps the height of the label's size
            if (Font* f = s.regular ? s.regular : Font::Default()) {
                line.ascent = f->Ascent(base);
                line.descent = f->Descent(base);
                line.height = f->LineHeight(base);
            }
        }
        // Trailing spaces do not count toward the width used for alignment.
        for (int c = end - 1; c >= begin && chars_[static_cast<std::size_t>(c)].codepoint == ' '; --c)
            line.width -= chars_[static_cast<std::size_t>(c)].advance;
        line.height *= s.lineSpacing;
        lines_.push_back(line);
    };
    const int n = static_cast<int>(chars_.size());
    int lineStart = 0, lastSpace = -1;
    float lineWidth = 0;
    for (int c = 0; c < n; ++c) {
        const Char& ch = chars_[static_cast<std::size_t>(c)];
        if (ch.codepoint == '\n') {
            finish(lineStart, c);
            lineStart = c + 1;
            lastSpace = -1;
            lineWidth = 0;
            continue;
        }
        const float step = ch.advance + (c > lineStart ? ch.kern : 0.0f);
        // Spaces never force a break, so they may hang over the edge. The c > lineStart test
        // leaves at least one character on each line, however narrow the box, and the small
        // tolerance keeps rounding from wrapping text that fits exactly.
        if (s.wrap && width > 0 && ch.codepoint != ' ' && lineWidth + step > width + 1e-3f && c > lineStart) {
            // The space broken at belongs to neither line. With advances of 10 and a width of 35,
            // "ab cd" overflows at 'c' (40), giving "ab" and a new line starting at 'c'.
            if (lastSpace >= lineStart) {
                finish(lineStart, lastSpace);
                lineStart = lastSpace + 1;
            } else {
                finish(lineStart, c);
                lineStart = c;
            }
            lastSpace = -1;
            lineWidth = 0;
            // Characters between the break and c have moved to the new line, so its width is
            // counted again from them.
            for (int k = lineStart; k < c; ++k)
                lineWidth += chars_[static_cast<std::size_t>(k)].advance +
                             (k > lineStart ? chars_[static_cast<std::size_t>(k)].kern : 0.0f);
        }
        if (ch.codepoint == ' ') lastSpace = c;
        lineWidth += ch.advance + (c > lineStart ? ch.kern : 0.0f);
    }
    // Runs even when nothing is left, so empty text has one line and a final '\n' adds an empty
    // one.
    finish(lineStart, n);

    float total = 0;
    for (const Line& l : lines_) {
        total += l.height;
        size_.x = std::max(size_.x, l.width);
    }
    size_.y = total;

    const int h = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int v = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float top = height;
    // Since y points up, this is the top edge of a centred block: height 100 and total 40 give 70,
    // with 30 free above and below.
    if (v == 1) top = (height + total) * 0.5f;
    if (v == 2) top = total;

    GlyphAtlas& atlas = GlyphAtlas::Shared();
    float y = top;
    for (const Line& l : lines_) {
        // Line height beyond the glyph extent is split evenly above and below. Ascent 20, descent
        // -5 and height 30 leave 5, so the baseline is 22.5 below the line's top.
        const float extra = l.height - (l.ascent - l.descent) * s.lineSpacing;
        const float baseline = y - l.ascent - std::max(extra, 0.0f) * 0.5f;
        float x = 0;
        if (h == 1) x = (width - l.width) * 0.5f;
        if (h == 2) x = width - l.width;
        for (int c = l.begin; c < l.end; ++c) {
            const Char& ch = chars_[static_cast<std::size_t>(c)];
            const RichTextRun& run = runs[static_cast<std::size_t>(ch.run)];
            Font* f = ch.font;
            if (c > l.begin) x += ch.kern;
            if (f && ch.codepoint != ' ') {
                const GlyphAtlas::Glyph& g =
                    atlas.Get(*f, ch.codepoint, static_cast<int>(std::lround(ch.px)));
                if (g.visible) {
                    // A size of 18.4 is fetched as 18 and its quad stretched by 18.4 / 18, so
                    // glyphs match the unrounded advances.
                    const float k = ch.px / std::max(std::round(ch.px), 1.0f);  // rasterised at whole pixels
                    // Multiplying by the label's colour lets a tinted or faded label affect its
                    // coloured runs too.
                    const Color col = run.hasColor ? Color(run.color.r * s.color.r, run.color.g * s.color.g,
                                                           run.color.b * s.color.b, run.color.a * s.color.a)
                                                   : s.color;
                    glyphs_.push_back(LaidGlyph{x + g.x0 * k, baseline + g.y0 * k, x + g.x1 * k,
                                                baseline + g.y1 * k, g.u0, g.v0, g.u1, g.v1, col});
                }
            }
            x += ch.advance;
        }
        y -= l.height;
    }
}

Vector2 TextLayout::Measure(std::string_view text, float fontSize, bool bold) {
    RichText rich;
    rich.Parse(text);
    TextSettings s;
    s.fontSize = fontSize;
    s.bold = bold;
    s.wrap = false;
    TextLayout layout;
    layout.Build(rich, s, 0, 0);
    return layout.Size();
}

}  // namespace vantora
