#pragma once
// Lays rich text out in a box: line breaking at spaces (or inside a word too long for a
// line), explicit line breaks, horizontal and vertical alignment, per-run size, colour and
// weight. Storage is reused, so laying out again allocates nothing once it has grown.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace vantora {

class Font;

// Where text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    float fontSize = 24;  // pixels
    Color color;          // for runs without a colour of their own
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines wider than the box
    bool bold = false;         // the whole text bold
    float lineSpacing = 1;     // multiplies the line height
    Font* regular = nullptr;   // defaults to Font::Default()
    Font* boldFont = nullptr;  // defaults to Font::DefaultBold()
};

// One glyph quad in the box's pixels (origin at the box's bottom-left, y up).
struct LaidGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
};

class TextLayout {
  public:
    // Lays `text` out in a box of `width` x `height` pixels. Glyphs come from the shared
    // atlas; text that does not fit vertically overflows the box, aligned as asked.
    void Build(const RichText& text, const TextSettings& settings, float width, float height);

    const std::vector<LaidGlyph>& Glyphs() const { return glyphs_; }
    // Width of the widest line and height of all lines, in pixels.
    Vector2 Size() const { return size_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }

    // Width and height of `text` (markup read as rich text) in one unwrapped block at
    // `fontSize` pixels.
    static Vector2 Measure(std::string_view text, float fontSize, bool bold = false);

  private:
    struct Char {
        std::uint32_t codepoint;
        int run;
        float advance;  // pixels
        float kern;     // kerning with the previous character, pixels
        float px;       // pixel size
        Font* font;     // the run's font, or the icon font for an icon it lacks
    };
    struct Line {
        int begin, end;  // characters [begin, end)
        float width, ascent, descent, height;
    };
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<LaidGlyph> glyphs_;
    Vector2 size_{0};
};

// Decodes one UTF-8 code point at `i` and advances `i`; invalid bytes read as U+FFFD.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace vantora
